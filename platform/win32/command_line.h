#pragma once

#include <string>
#include <vector>

// The program's arguments after its name, in UTF-8, read from the wide command line: __argv
// holds the ANSI form, in which a character outside the code page is lost.
std::vector<std::string> CommandLineArguments();

// A path as the current folder and drive make it absolute, as the shell that started the
// program means it; the path itself when the system cannot tell.
std::string FullPathOf(const std::string& path);
