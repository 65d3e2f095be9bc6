#pragma once

#include "platform/ansi_code_page.h"
#include "platform/file_system.h"
#include "platform/list_box.h"
#include "platform/parallel_work.h"
#include "platform/user_interface.h"

// The services a command of the main window runs against, all owned elsewhere.
struct Platform {
    ListBox& list;
    UserInterface& ui;
    FileSystem& files;
    AnsiCodePage& codePage;
    // The cores that compressing may use; none for one thread.
    ParallelWork* parallel = nullptr;
};
