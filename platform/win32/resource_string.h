#pragma once

#include <string>

// A string resource of the program file, in UTF-8; empty when it is missing.
std::string LoadResourceString(unsigned id);
