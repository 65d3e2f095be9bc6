#pragma once

#include <string>
#include <string_view>

// The product's name in a mod installer's Manifest.int (LocalProduct=) or Manifest.ini
// (Product=), from the bytes of a file of Windows text, ANSI or UTF-16LE with its mark; empty
// when it names none.
std::string ProductInManifest(const std::string& bytes, std::string_view key);
