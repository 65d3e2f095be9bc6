#pragma once

#include <string>

// The third stage of .uz, over the whole stream: each byte becomes its place in a list of the
// 256 byte values, which it then moves to the front; the list starts as 0, 1, ..., 255 and is
// never reset. In place, both ways.
void MoveToFrontEncode(std::string& bytes);
