/*
 * Works out which packages a server would send by walking imports breadth first, starting from the
 * maps and then the ini's list. A name enters the queue through one gate that drops names met
 * before. A package leaving the queue is opened, judged by its header flags and appended to the
 * result whether it may be sent or not. Imports are followed just for packages that may be sent,
 * and names not found installed go to a separate list. A separate query compares a package's GUID
 * with a client's installed copy.
 */
#include "packages/server_packages.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "cache/cache_paths.h"
#include "cache/cache_table.h"
#include "files/first_bytes.h"
#include "game/ini_values.h"
#include "packages/needed_package_finder.h"
#include "packages/package_header.h"
#include "packages/package_needs.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/windows_path.h"

namespace {

// Bits of the header's flags, tested in this order: 0x4 alone is refused for not allowing
// download, 0x5 for being server-side only, and 0x1 is offered.
constexpr uint32_t kAllowDownload = 0x1;
constexpr uint32_t kServerSideOnly = 0x4;

std::string FlagsText(uint32_t flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(flags));
    return text;
}

// The package's header and needs, read in one open; `package.reason` says why it is no
// package to send when it cannot be read.
std::vector<std::string> ReadPackage(FileSystem& files, ServerPackage& package) {
    std::unique_ptr<ReadableFile> file = files.OpenForReading(package.path);
    if (!file) {
        package.reason = "it cannot be read";
        return {};
    }
    try {
        std::string head(kPackageTableBytes, '\0');
        // A file shorter than the table is cut to the bytes really read, so the parser never sees
        // the zero padding as content.
        head.resize(ReadFull(*file, head.data(), head.size()));
        PackageHeader header = ParsePackageHeader(head);
        const std::optional<uint64_t> size = file->Size();
        if (header.kind != PackageHeader::Kind::Package || !size) {
            package.reason = "it is no package";
            return {};
        }
        // Comes before the GUID is copied below, so that one found here still reaches the package.
        ReadHeritageGuid(*file, header, head.size());
        package.flags = header.flags;
        if (header.guid) package.guid = GuidText(*header.guid);
        package.generations = header.generations;
        PackageNeeds needs = ReadPackageNeeds(*file, header, *size, head);
        if (needs.damage) {
            package.reason = "it is damaged: " + *needs.damage;
            // Flags, GUID and generations stay filled in for a damaged package; just its needs are
            // dropped.
            return {};
        }
        if (!(header.flags & kAllowDownload))
            package.reason = "its flags (" + FlagsText(header.flags) + ") do not allow download";
        else if (header.flags & kServerSideOnly)
            package.reason = "it is server-side only (flags " + FlagsText(header.flags) + ")";
        else
            package.offered = true;
        // The move is spelled out because a member of a local is not moved by a plain return.
        // Needs are returned for a refused package too, and the caller ignores them.
        return std::move(needs.names);
    } catch (const FileError&) {
        package.reason = "it could not be read to the end";
        return {};
    }
}

}  // namespace

namespace {

// Paths as the folders spell them: an import names "genfluid", the file is GenFluid.utx, and
// a client asks the redirect for the file's own name. Each folder is listed once.
class RealNames {
  public:
    explicit RealNames(FileInspector& inspector) : inspector_(inspector) {}
    // For "Textures\genfluid.utx" the folder part is "Textures\", the lookup key GENFLUID.UTX, and
    // the result "Textures\GenFluid.utx". A path without a backslash, or a name not in the
    // listing, comes back unchanged.
    std::string Of(const std::string& path) {
        const size_t slash = path.find_last_of('\\');
        if (slash == std::string::npos) return path;
        const std::string folder = path.substr(0, slash + 1);
        auto it = folders_.find(folder);
        if (it == folders_.end()) {
            std::unordered_map<std::string, std::string> names;
            // A folder that cannot be listed is remembered as empty, so it is not asked for again.
            for (const std::string& name :
                 inspector_.ListFiles(folder).value_or(std::vector<std::string>{}))
                names.emplace(AsciiUppercased(name), name);
            it = folders_.emplace(folder, std::move(names)).first;
        }
        const auto name = it->second.find(AsciiUppercased(path.substr(slash + 1)));
        return name == it->second.end() ? path : folder + name->second;
    }

  private:
    FileInspector& inspector_;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folders_;
};

}  // namespace

ServerOffer PackagesServerOffers(FileSystem& files, FileInspector& inspector,
                                 const std::string& gameFolder, const Game& game,
                                 const GameLayout& layout, const std::string& iniText) {
    ServerOffer offer;
    RealNames real(inspector);
    const CacheTable noCache;
    const NeededPackageFinder finder(inspector, gameFolder, layout, noCache);
    std::unordered_set<std::string> seen;  // by name less extension, in capitals
    std::deque<std::string> next;          // paths
    const auto add = [&](const std::string& path) {
        // The first path with a given key wins, so folder order decides between two files of one
        // name. This also ends import cycles: when A needs B and B needs A, each is queued once.
        if (seen.insert(PackageKeyOf(FileNameOf(path))).second) next.push_back(path);
    };
    // The maps, in every folder the game looks in for them.
    for (const PackageKind& kind : layout.classifier.kinds()) {
        if (!EqualsIgnoringCase(kind.extension, game.mapExtension)) continue;
        for (const std::string& folder : kind.folders()) {
            const std::string at = FolderPath(gameFolder, folder);
            std::optional<std::vector<std::string>> names = inspector.ListFiles(at);
            if (!names) continue;
            // Fixes the order within one folder whatever order the listing came in; the folders
            // themselves keep the layout's order.
            std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
                return AsciiUppercased(a) < AsciiUppercased(b);
            });
            for (const std::string& name : *names)
                if (HasExtension(name, kind.extension)) add(at + name);
        }
    }
    for (std::string_view line : IniValues(iniText, "Engine.GameEngine", "ServerPackages")) {
        const std::string name(line);
        if (name.empty()) continue;
        const FoundPackage found = finder.Find(name);
        // A missing name is marked as seen too, so listing it twice in different letter case
        // reports it once.
        if (found.where == FoundPackage::Where::Installed)
            add(real.Of(found.path));
        else if (seen.insert(AsciiUppercased(name)).second)
            offer.missing.push_back({name, "ServerPackages"});
    }
    // The queue grows while it is drained; it empties because no key can enter twice.
    while (!next.empty()) {
        ServerPackage package;
        package.path = next.front();
        package.name = FileNameOf(package.path);
        next.pop_front();
        const std::vector<std::string> needs = ReadPackage(files, package);
        // What is not sent needs nothing sent for it.
        if (package.offered) {
            for (const std::string& need : needs) {
                // Spares a second search for a name already queued or reported, so a missing
                // package is charged to the first package that needed it.
                if (seen.count(AsciiUppercased(need))) continue;
                const FoundPackage found = finder.Find(need);
                if (found.where == FoundPackage::Where::Installed) {
                    add(real.Of(found.path));
                } else {
                    seen.insert(AsciiUppercased(need));
                    offer.missing.push_back({need, package.name});
                }
            }
        }
        // Moved only after the loop above, which still reads the package's name.
        offer.packages.push_back(std::move(package));
    }
    return offer;
}

bool ClientHas(FileSystem& files, FileInspector& inspector, const std::string& clientFolder,
               const GameLayout& clientLayout, const ServerPackage& package) {
    // Without a GUID there is nothing to tell versions apart by, so the answer is no.
    if (!package.guid) return false;
    const CacheTable noCache;
    const NeededPackageFinder finder(inspector, clientFolder, clientLayout, noCache);
    const size_t dot = package.name.rfind('.');
    // The finder takes names without extension: "DM-Face.ut2" is looked up as "DM-Face". With no
    // dot, substr gets npos and keeps the whole name.
    const FoundPackage found = finder.Find(package.name.substr(0, dot));
    if (found.where != FoundPackage::Where::Installed) return false;
    const PackageHeader header = ReadPackageHeaderAt(files, found.path);
    // A copy of the same name with another GUID, or with none, does not count.
    return header.guid && EqualsIgnoringCase(GuidText(*header.guid), *package.guid);
}
