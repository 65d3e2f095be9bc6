#pragma once

#include "platform/environment.h"

// Environment variables through GetEnvironmentVariableW, in UTF-8.
class Win32Environment : public Environment {
  public:
    std::optional<std::string> Variable(const std::string& name) override;
};
