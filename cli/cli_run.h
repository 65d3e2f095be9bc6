#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

// Exit statuses of the command line.
constexpr int kCliDone = 0;
constexpr int kCliFailed = 1;     // some item failed, or nothing could be done
constexpr int kCliWrongCall = 2;  // the arguments are not a call of the program

// Runs one call of `tarnbrook` with these arguments (those after the program's name) on the
// console, doing what the window's command of that name does, under the same rules.
int RunCli(const std::vector<std::string>& arguments, Console& console);
