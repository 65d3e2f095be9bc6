#pragma once

#include <optional>
#include <string>

// Read access to the Windows registry; nothing here writes to it.
class Registry {
  public:
    enum class Root { LocalMachine, CurrentUser };
    // On 64-bit Windows a 32-bit installer's keys under SOFTWARE live in a view of their own.
    enum class View { Bits32, Bits64 };

    virtual ~Registry() = default;

    // The text of a string value (REG_SZ, or REG_EXPAND_SZ as stored); none when the key or
    // the value is missing or holds no text.
    virtual std::optional<std::string> ReadString(Root root, const std::string& key,
                                                  const std::string& value, View view) = 0;
};
