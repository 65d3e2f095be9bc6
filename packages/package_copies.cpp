/*
 * Finds the copies of a package name that the game can load, and puts them into words.
 * CopiesOfPackage gathers installed files first and cached entries second, and ReadIdentity fills
 * in what each header tells. That order carries meaning: the front copy is marked as the one
 * loaded first, and the GUIDs of the two groups are then compared for a mismatch. CopiesText works
 * from this result alone and opens no file.
 */
#include "packages/package_copies.h"

#include "cache/cache_paths.h"
#include "files/first_bytes.h"
#include "packages/package_header.h"
#include "packages/survey_report.h"
#include "util/ascii_case.h"

namespace {

// The name less an extension the loaded game knows; a name of another ending stays whole.
std::string PackageNameOf(const std::string& name, const PackageClassifier& classifier) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    return classifier.FolderForExtension(name) == kNoFolder ? name : name.substr(0, dot);
}

// The size is taken even when the header is no package's, so such a file is still listed, with
// neither GUID nor generations.
void ReadIdentity(FileSystem& files, PackageCopy& copy) {
    const PackageHeader header = ReadPackageHeaderAt(files, copy.path, &copy.size);
    if (header.kind != PackageHeader::Kind::Package) return;
    if (header.guid) copy.guid = GuidText(*header.guid);
    copy.generations = header.generations;
}

}  // namespace

PackageCopies CopiesOfPackage(FileSystem& files, FileInspector& inspector,
                              const std::string& gameFolder, const GameLayout& layout,
                              const CacheTable& table, const std::string& name) {
    PackageCopies result;
    const std::string package = PackageNameOf(name, layout.classifier);
    if (!IsUsableAsFileName(package)) return result;
    // PackageNameOf shortens a name only by a known extension, so a difference means one was
    // given. For "DM-Face.ut2" the package is 7 characters, and substr(8) skips the dot and leaves
    // "ut2".
    for (const PackageKind& kind : layout.classifier.kinds()) {
        // Only the kind of the name given, when it gives one.
        if (package != name && !EqualsIgnoringCase(name.substr(package.size() + 1), kind.extension))
            continue;
        for (const std::string& folder : kind.folders()) {
            PackageCopy copy;
            copy.path = DestinationPath(gameFolder, folder, package + "." + kind.extension);
            if (inspector.KindOf(copy.path) != FileInspector::Kind::File) continue;
            ReadIdentity(files, copy);
            result.copies.push_back(std::move(copy));
        }
    }
    for (const CacheEntry& entry : table.entries()) {
        // The entry's GUID becomes part of a path below, so an entry whose GUID cannot serve there
        // is passed over.
        if (!EqualsIgnoringCase(PackageNameOf(entry.fileName, layout.classifier), package) ||
            !IsUsableInPath(entry.guid))
            continue;
        if (package != name && !EqualsIgnoringCase(entry.fileName, name)) continue;
        PackageCopy copy;
        copy.where = PackageCopy::Where::Cached;
        copy.path = CachedFilePath(gameFolder, layout, entry.guid);
        copy.key = entry.guid;
        if (inspector.KindOf(copy.path) != FileInspector::Kind::File) continue;
        ReadIdentity(files, copy);
        result.copies.push_back(std::move(copy));
    }
    // This is an installed copy if there is one, since those were added first; otherwise the first
    // matching cache entry in table order.
    if (!result.copies.empty()) result.copies.front().loadsFirst = true;
    // One differing pair is enough: an installed GUID A beside cached A and B is a mismatch
    // because of B. Copies without a GUID take no part.
    for (const PackageCopy& installed : result.copies) {
        if (installed.where != PackageCopy::Where::Installed || !installed.guid) continue;
        for (const PackageCopy& cached : result.copies)
            if (cached.where == PackageCopy::Where::Cached && cached.guid &&
                !EqualsIgnoringCase(*cached.guid, *installed.guid))
                result.mismatch = true;
    }
    return result;
}

std::string MismatchText(const std::string& name) {
    return "Version mismatch: an installed copy of " + name +
           " has another GUID than a version the cache holds; a server that sends that version "
           "meets the installed copy first. Move the one the server needs into place, or remove "
           "the other.";
}

std::string CopiesText(const std::string& name, const PackageCopies& found) {
    if (found.copies.empty()) return "No copy of " + name + " is installed or cached.";
    std::string text = "Where the game finds " + name + ", in the order it looks:\n";
    int n = 0;
    for (const PackageCopy& copy : found.copies) {
        text += "\n" + std::to_string(++n) + ". " +
                (copy.where == PackageCopy::Where::Installed ? "Installed: " : "Cached: ") +
                copy.path;
        if (!copy.key.empty()) text += " (entry " + copy.key + ")";
        // Gathered apart so that commas stand only between known facts, and the semicolon is left
        // out when there are none.
        std::string facts;
        if (copy.guid) facts += "GUID " + *copy.guid;
        if (copy.generations)
            facts += (facts.empty() ? "" : ", ") + std::to_string(*copy.generations) +
                     (*copy.generations == 1 ? " generation" : " generations");
        if (copy.size) facts += (facts.empty() ? "" : ", ") + SizeText(*copy.size);
        if (!facts.empty()) text += "; " + facts;
        if (copy.loadsFirst) text += ". The game loads this one first offline.";
    }
    if (found.mismatch) text += "\n\n" + MismatchText(name);
    return text;
}
