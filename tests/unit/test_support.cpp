#include "test_support.h"

#include "uz2/uz2_writer.h"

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
                         const std::string& body, uint32_t generations) {
    return PackageFixture(version, guid, body, generations);
}

std::string Uz2Of(const std::string& bytes) {
    struct StringFile : WritableFile {
        void Write(const char* data, size_t size) override { out.append(data, size); }
        void Finish() override {}
        std::string out;
    } file;
    Uz2Writer writer(file);
    writer.Write(bytes.data(), bytes.size());
    writer.Finish();
    return file.out;
}
