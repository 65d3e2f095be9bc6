#pragma once

#include <string>

// Has the shell open the address with the user's default program; returns at once, and says
// nothing when no program takes it.
void OpenWithShell(const std::string& address);
