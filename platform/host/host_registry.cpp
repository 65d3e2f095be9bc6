#include "platform/host/host_registry.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void HostRegistry::Set(Root root, const std::string& key, const std::string& value, View view,
                       const std::string& text) {
    values_[{root, Folded(key), Folded(value), view}] = text;
}

std::optional<std::string> HostRegistry::ReadString(Root root, const std::string& key,
                                                    const std::string& value, View view) {
    ++reads_;
    const auto it = values_.find({root, Folded(key), Folded(value), view});
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

void HostEnvironment::Set(const std::string& name, const std::string& text) {
    variables_[Folded(name)] = text;
}

std::optional<std::string> HostEnvironment::Variable(const std::string& name) {
    const auto it = variables_.find(Folded(name));
    if (it == variables_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}
