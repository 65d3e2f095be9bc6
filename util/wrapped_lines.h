#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Text broken into lines that each fit `width`, as `measure` says how wide a piece is: at a
// blank where one fits, else after a folder separator of a path (a path is one word to a
// static control, which would break it anywhere, after "C:" even), else where the line is full.
// Line ends in the text stay. Blanks at a break are dropped; every other character stays.
std::vector<std::string> WrappedLines(std::string_view text, int width,
                                      const std::function<int(std::string_view)>& measure);
