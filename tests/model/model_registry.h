#pragma once

#include <map>
#include <tuple>

#include "platform/environment.h"
#include "platform/registry.h"

// Registry values and environment variables that a test sets; key and value names compare
// without letter case, as on Windows.
class ModelRegistry : public Registry {
  public:
    void Set(Root root, const std::string& key, const std::string& value, View view,
             const std::string& text);

    std::optional<std::string> ReadString(Root root, const std::string& key,
                                          const std::string& value, View view) override;
    // Reads since construction.
    int reads() const { return reads_; }

  private:
    std::map<std::tuple<Root, std::string, std::string, View>, std::string> values_;
    int reads_ = 0;
};

class ModelEnvironment : public Environment {
  public:
    void Set(const std::string& name, const std::string& text);
    std::optional<std::string> Variable(const std::string& name) override;

  private:
    std::map<std::string, std::string> variables_;
};
