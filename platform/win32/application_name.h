#pragma once

#include <string>

// The program file's name without folder and extension, in UTF-8: the title of a box without
// caption.
std::string ApplicationName();

// The same cut applied to any path; exposed so that the rule can be checked on its own.
std::string ApplicationNameFromPath(const std::string& modulePath);
