#include "ui/win32/about_dialog.h"

#include "res/resource.h"

CAboutDialog::CAboutDialog() : Dialog(IDD_ABOUTBOX) {}
