#pragma once

#include <string>

// A string resource of the program file; empty when it is missing.
std::string LoadResourceString(unsigned id);
