#pragma once

#include "platform/registry.h"

// The registry through RegOpenKeyExW and RegQueryValueExW, opened for reading only; names and
// values are UTF-8.
class Win32Registry : public Registry {
  public:
    std::optional<std::string> ReadString(Root root, const std::string& key,
                                          const std::string& value, View view) override;
};
