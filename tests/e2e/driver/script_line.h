// Splits one line of a driver script into words.
#pragma once

#include <string>
#include <vector>

// Bare words and '...' are taken as written, in UTF-8 as scripts are; "..." understands \n \t
// \\ \" and \xHH, so any byte can be spelled. A line whose first word starts with # is empty.
std::vector<std::string> SplitScriptLine(const std::string& line);

// Bytes as a reader can see them: printable ASCII as is, everything else as \xHH.
std::string Printable(const std::string& bytes);
