#include "test_support.h"

std::string IndexBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> EntryTexts(const CacheTable& table) {
    std::vector<std::string> out;
    for (const CacheEntry& entry : table.entries())
        out.push_back(entry.guid + "=" + entry.fileName);
    return out;
}

std::string PackageBytes(uint16_t version, const std::array<uint32_t, 4>& guid,
                         const std::string& body) {
    std::string bytes;
    const auto put32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put32(0x9E2A83C1);
    put32(version | (29u << 16));
    put32(0x1);  // flags
    for (uint32_t value : {10u, 64u, 5u, 400u, 3u, 300u}) put32(value);
    if (version >= 68)
        for (uint32_t part : guid) put32(part);
    return bytes + body;
}
