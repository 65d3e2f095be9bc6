// Splits one line of a driver script into words.
#pragma once

#include <string>
#include <vector>

// Bare words and '...' are taken as written; "..." understands \n \t \\ \" and \xHH, so any
// byte of the ANSI code page can be spelled. A line whose first word starts with # is empty.
std::vector<std::string> SplitScriptLine(const std::string& line);

// Bytes as a reader can see them: printable ASCII as is, everything else as \xHH.
std::string Printable(const std::string& bytes);
