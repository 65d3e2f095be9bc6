#include "ui/win32/cache_dialog.h"

// Ends the program without a question: the index is written only by Move and Delete.
void CCacheDialog::OnExit() {
    OnOK();
}
