#pragma once

#include "platform/win32/dialog_control.h"

// One run of a dialog's data exchange, in one direction.
struct DataExchange {
    HWND dialog;
    bool saveAndValidate;  // true: controls to fields; false: fields to controls
};

// Binds the control with this id on the first exchange; later runs change nothing.
inline void BindControl(const DataExchange& exchange, int id, DialogControl& control) {
    if (!control.bound()) control.Attach(GetDlgItem(exchange.dialog, id));
}
