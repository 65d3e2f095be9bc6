#pragma once

#include <optional>
#include <string>

// The process's environment variables, such as LOCALAPPDATA and ProgramFiles.
class Environment {
  public:
    virtual ~Environment() = default;

    // None when the variable is not set or empty.
    virtual std::optional<std::string> Variable(const std::string& name) = 0;
};
