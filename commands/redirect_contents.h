#pragma once

#include <string>

#include "game/game_table.h"
#include "platform/file_system.h"

// What a redirect file that stands holds against the package it is named after: a redirect
// that serves another version keeps players off the server, so only the same bytes count.
enum class RedirectHolds { Same, Other, Unreadable };

// The file at `redirectFile` (a .uz2, or a .uz for `format` Uz) decoded and compared with the
// package at `package`, a stage or chunk at a time; one that is no whole file of its form holds
// another. Unreadable when either cannot be read.
RedirectHolds RedirectFileHolds(FileSystem& files, const std::string& redirectFile,
                                const std::string& package, RedirectFormat format);
