#include "app/about_dialog.h"

#include "res/resource.h"
#include "ui/win32/cache_dialog.h"

CAboutDialog::CAboutDialog() : Dialog(IDD_ABOUTBOX) {}

void CCacheDialog::OnAbout() {
    CAboutDialog about;
    about.DoModal();
}
