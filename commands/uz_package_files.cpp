#include "commands/uz_package_files.h"

#include <utility>

#include "files/first_bytes.h"

UzPackage UzPackageThrough(std::string name, uint64_t size, std::string head,
                           std::unique_ptr<ReadableFile>& in, FilePart& part, UzFileSizes& sizes) {
    UzPackage package;
    package.name = std::move(name);
    package.size = size;
    package.read = [&in, &sizes, size, head = std::move(head)]() mutable {
        std::string bytes = std::move(head);
        AppendToEnd(*in, bytes, size > bytes.size() ? static_cast<size_t>(size - bytes.size()) : 0);
        in.reset();
        sizes.package = bytes.size();
        return bytes;
    };
    package.write = [&part, &sizes](const std::string& file) {
        part.out().Write(file.data(), file.size());
        part.out().StartFlush();
        sizes.file = file.size();
    };
    package.flush = [&part] { part.out().Finish(); };
    return package;
}
