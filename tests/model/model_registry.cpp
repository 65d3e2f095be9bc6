#include "tests/model/model_registry.h"

#include "util/ascii_case.h"

void ModelRegistry::Set(Root root, const std::string& key, const std::string& value, View view,
                        const std::string& text) {
    values_[{root, AsciiUppercased(key), AsciiUppercased(value), view}] = text;
}

std::optional<std::string> ModelRegistry::ReadString(Root root, const std::string& key,
                                                     const std::string& value, View view) {
    ++reads_;
    const auto it = values_.find({root, AsciiUppercased(key), AsciiUppercased(value), view});
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

void ModelEnvironment::Set(const std::string& name, const std::string& text) {
    variables_[AsciiUppercased(name)] = text;
}

std::optional<std::string> ModelEnvironment::Variable(const std::string& name) {
    const auto it = variables_.find(AsciiUppercased(name));
    if (it == variables_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}
