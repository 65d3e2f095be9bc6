#pragma once

#include "platform/win32/application.h"

// Runs the main window modally; when it ends, the program ends.
class CCacheApp : public Application {
  protected:
    bool InitInstance() override;
};
