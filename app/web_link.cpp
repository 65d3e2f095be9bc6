#include "platform/win32/resource_string.h"
#include "platform/win32/shell_open.h"
#include "res/resource.h"
#include "ui/win32/cache_dialog.h"

void CCacheDialog::OnVisitOurWebsite() {
    OpenWithShell(LoadResourceString(IDS_WEB_ADDRESS));
}
