#pragma once

#include "platform/win32/dialog.h"

// The About box: icon, version, copyright, web address and credit line; OK or Esc ends it.
class CAboutDialog : public Dialog {
  public:
    CAboutDialog();
};
