#include "game/steam_library_folders.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "util/ascii_case.h"

namespace {

// One value of the file: a text, or a block of keyed values in file order.
struct Node {
    std::string text;
    std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;
    bool block = false;
};

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole file: keyed values up to its end.
    std::unique_ptr<Node> File() {
        auto root = std::make_unique<Node>();
        root->block = true;
        if (!Entries(*root, 0) || !AtEnd()) return nullptr;
        return root;
    }

  private:
    static constexpr int kMaxDepth = 32;

    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }

    void SkipSpace() {
        for (;;) {
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            if (text_.compare(pos_, 2, "//") != 0) return;
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        }
    }

    // A quoted text with backslash escapes; false when it does not end.
    bool Quoted(std::string& out) {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '"') return false;
        ++pos_;
        out.clear();
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c == '\\' && pos_ < text_.size()) {
                const char escaped = text_[pos_++];
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
            out += c;
        }
        if (pos_ >= text_.size()) return false;
        ++pos_;
        return true;
    }

    // Keyed values until a closing brace (inside a block) or the end (at the top).
    bool Entries(Node& into, int depth) {
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size()) return depth == 0;
            if (text_[pos_] == '}') {
                if (depth == 0) return false;
                ++pos_;
                return true;
            }
            std::string key;
            if (!Quoted(key)) return false;
            auto value = std::make_unique<Node>();
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == '{') {
                if (depth + 1 > kMaxDepth) return false;
                ++pos_;
                value->block = true;
                if (!Entries(*value, depth + 1)) return false;
            } else if (!Quoted(value->text)) {
                return false;
            }
            into.children.emplace_back(std::move(key), std::move(value));
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
};

bool IsNumber(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

}  // namespace

std::optional<std::vector<std::string>> ParseLibraryFolders(std::string_view text) {
    const std::unique_ptr<Node> root = Parser(text).File();
    if (!root) return std::nullopt;
    std::vector<std::string> folders;
    for (const auto& [name, top] : root->children) {
        if (!EqualsIgnoringCase(name, "libraryfolders") || !top->block) continue;
        for (const auto& [key, library] : top->children) {
            if (!IsNumber(key)) continue;  // "contentstatsid" and the like
            if (!library->block) {
                if (!library->text.empty()) folders.push_back(library->text);
                continue;
            }
            for (const auto& [field, value] : library->children)
                if (EqualsIgnoringCase(field, "path") && !value->block && !value->text.empty())
                    folders.push_back(value->text);
        }
    }
    return folders;
}
