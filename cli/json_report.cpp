#include "cli/json_report.h"

#include <map>
#include <nlohmann/json.hpp>

#include "commands/install_report.h"
#include "packages/survey_report.h"
#include "util/utf.h"

namespace {

// Fields in the order written, so that a document reads the same every time.
using Json = nlohmann::ordered_json;

// The documents' own version: a field renamed or dropped counts it up; one added does not.
constexpr int kFormat = 1;

std::string Text(const std::string& text) {
    return Utf8WithBytesEscaped(text);
}

Json Document(const char* command, const JsonGame& game) {
    Json document;
    document["format"] = kFormat;
    document["command"] = command;
    document["game"] = {
        {"name", Text(game.name)}, {"folder", Text(game.folder)}, {"index", Text(game.index)}};
    return document;
}

std::string Written(const Json& document) {
    return document.dump(2) + "\n";
}

// A kind by its folder; no kind is null.
Json Kind(const std::string& kind) {
    return kind.empty() || kind == kNoFolder ? Json(nullptr) : Json(Text(kind));
}

template <class T>
Json OrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

const char* StateId(PackageState state) {
    switch (state) {
        case PackageState::SameInstalled:
            return "same_installed";
        case PackageState::SameFile:
            return "same_file";
        case PackageState::SameGuidOtherFile:
            return "same_guid_other_file";
        case PackageState::CachedFileItself:
            return "cached_file_itself";
        case PackageState::OtherInstalled:
            return "other_installed";
        case PackageState::OtherFile:
            return "other_file";
        case PackageState::NotInstalled:
            return "not_installed";
        case PackageState::FolderInTheWay:
            return "folder_in_the_way";
        case PackageState::Damaged:
            return "damaged";
        case PackageState::CachedMissing:
            return "cached_missing";
        case PackageState::NotPackage:
            return "not_package";
        case PackageState::Unreadable:
            return "unreadable";
        case PackageState::Unlisted:
            return "unlisted";
        case PackageState::LeftoverDownload:
            return "leftover_download";
        case PackageState::OtherCacheFile:
            return "other_cache_file";
    }
    return "unknown";
}

const char* OutcomeId(InstallOutcome outcome) {
    switch (outcome) {
        case InstallOutcome::Installed:
            return "installed";
        case InstallOutcome::AlreadyInstalled:
            return "already_installed";
        case InstallOutcome::OtherVersion:
            return "other_version";
        case InstallOutcome::NotPackage:
            return "not_package";
        case InstallOutcome::Damaged:
            return "damaged";
        case InstallOutcome::Refused:
            return "refused";
        case InstallOutcome::Failed:
            return "failed";
        case InstallOutcome::Skipped:
            return "skipped";
        case InstallOutcome::Withheld:
            return "withheld";
        case InstallOutcome::NotReached:
            return "not_reached";
    }
    return "unknown";
}

std::string ListJson(const JsonGame& game, const CacheTable& table,
                     const PackageClassifier& classifier) {
    Json document = Document("list", game);
    Json entries = Json::array();
    for (const CacheEntry& entry : table.entries())
        entries.push_back(
            {{"name", Text(entry.fileName)},
             {"key", Text(entry.guid)},
             {"kind", Kind(std::string(classifier.FolderForPackage(entry.fileName)))}});
    document["entries"] = std::move(entries);
    return Written(document);
}

std::string CheckJson(const JsonGame& game, const std::vector<SurveyRow>& rows,
                      const std::string& purgeNote) {
    Json document = Document("check", game);
    Json list = Json::array();
    std::map<std::string, int> counts;
    uint64_t cached = 0;
    int lacking = 0;
    for (const SurveyRow& row : rows) {
        Json missing = Json::array();
        for (const std::string& name : row.missing) missing.push_back(Text(name));
        if (!row.missing.empty()) ++lacking;
        list.push_back({{"name", Text(row.name)},
                        {"key", row.entry >= 0 ? Json(Text(row.key)) : Json(nullptr)},
                        {"kind", Kind(row.kind)},
                        {"size", OrNull(row.size)},
                        {"state", StateId(row.state)},
                        {"state_text", StateText(row.state)},
                        {"note", Text(row.note)},
                        {"listed", row.entry >= 0},
                        {"generations", OrNull(row.generations)},
                        {"versions", row.versions},
                        {"chosen_version", row.chosenVersion},
                        {"missing", std::move(missing)}});
        ++counts[StateId(row.state)];
        if (row.size) cached += *row.size;
    }
    document["rows"] = std::move(list);
    document["counts"] = counts;
    document["cached_bytes"] = cached;
    document["lacking"] = lacking;
    document["summary"] = Text(SummaryLine(rows));
    document["purge_note"] = purgeNote.empty() ? Json(nullptr) : Json(Text(purgeNote));
    return Written(document);
}

std::string InstallJson(const JsonGame& game, const InstallReport& report) {
    Json document = Document("install", game);
    Json rows = Json::array();
    for (const InstallRow& row : report.rows)
        rows.push_back({{"file", Text(row.file)},
                        {"result", OutcomeId(row.outcome)},
                        {"result_text", OutcomeText(row.outcome)},
                        {"where", row.where.empty() ? Json(nullptr) : Json(Text(row.where))},
                        {"note", Text(row.note)}});
    document["rows"] = std::move(rows);
    Json mods = Json::array();
    for (const std::string& mod : report.mods) mods.push_back(Text(mod));
    document["mods"] = std::move(mods);
    document["cancelled"] = report.cancelled;
    document["summary"] = Text(InstallSummaryLine(report));
    return Written(document);
}

std::string RemovalJson(const JsonGame& game, bool deleting, size_t selected, size_t done,
                        bool rewritten, const std::vector<std::string>& keptAsNeeded) {
    Json document = Document(deleting ? "delete" : "move", game);
    document["selected"] = selected;
    document["done"] = done;
    document["index_rewritten"] = rewritten;
    if (deleting) {
        Json kept = Json::array();
        for (const std::string& name : keptAsNeeded) kept.push_back(Text(name));
        document["kept_as_needed"] = std::move(kept);
    }
    return Written(document);
}

std::string RedirectJson(const JsonGame& game, const std::string& folder,
                         const RedirectReport& report) {
    Json document = Document("redirect", game);
    document["folder"] = Text(folder);
    const auto names = [](const std::vector<std::string>& list) {
        Json array = Json::array();
        for (const std::string& name : list) array.push_back(Text(name));
        return array;
    };
    document["written"] = names(report.written);
    document["up_to_date"] = names(report.upToDate);
    document["removed"] = names(report.removed);
    document["in_client"] = names(report.inClient);
    Json notOffered = Json::array();
    for (const ServerPackage& package : report.notOffered)
        notOffered.push_back({{"name", Text(package.name)},
                              {"flags", package.flags},
                              {"reason", Text(package.reason)}});
    document["not_offered"] = std::move(notOffered);
    Json missing = Json::array();
    for (const MissingPackage& package : report.missing)
        missing.push_back({{"name", Text(package.name)}, {"needed_by", Text(package.neededBy)}});
    document["missing"] = std::move(missing);
    document["larger"] = names(report.larger);
    Json failed = Json::array();
    for (const RedirectReport::Failure& failure : report.failed)
        failed.push_back({{"name", Text(failure.name)}, {"why", Text(failure.why)}});
    document["failed"] = std::move(failed);
    document["cancelled"] = report.cancelled;
    return Written(document);
}

std::string PackJson(const JsonGame& game, const std::string& archive, const PackSummary& summary) {
    Json document = Document("pack", game);
    document["archive"] = Text(archive);
    document["written"] = summary.written;
    document["packed"] = summary.packed;
    document["left_out"] = summary.leftOut;
    document["failed"] = summary.failed;
    document["cancelled"] = summary.cancelled;
    document["bytes"] = summary.bytes;
    Json members = Json::array();
    for (const std::string& member : summary.members) members.push_back(Text(member));
    document["members"] = std::move(members);
    return Written(document);
}

std::string PruneJson(const JsonGame& game, const StaleRemoval& removal) {
    Json document = Document("prune", game);
    document["stale_found"] = removal.found;
    document["stale_removed"] = removal.removed;
    document["leftovers_found"] = removal.leftovers;
    document["leftovers_removed"] = removal.leftoversRemoved;
    document["bytes_freed"] = removal.freed;
    document["done"] = removal.done;
    return Written(document);
}

std::string ExportJson(const JsonGame& game, const std::string& folder, RedirectFormat format,
                       const ExportSummary& summary) {
    Json document = Document("export", game);
    document["folder"] = Text(folder);
    document["redirect_format"] = format == RedirectFormat::Uz ? "uz" : "uz2";
    document["written"] = summary.written;
    document["skipped"] = summary.skipped;
    document["failed"] = summary.failed;
    document["left_out"] = summary.leftOut;
    document["not_reached"] = summary.notReached;
    document["bytes_before"] = summary.bytesBefore;
    document["bytes_after"] = summary.bytesAfter;
    return Written(document);
}

std::string ErrorJson(const std::string& command, const JsonGame* game, const std::string& error) {
    Json document;
    if (game) {
        document = Document(command.c_str(), *game);
    } else {
        document["format"] = kFormat;
        document["command"] = command;
        document["game"] = nullptr;
    }
    document["error"] = Text(error);
    return Written(document);
}

std::string NeedsJson(const JsonGame& game, const std::vector<NeedsOfPackage>& packages) {
    Json document = Document("needs", game);
    Json list = Json::array();
    for (const NeedsOfPackage& package : packages) {
        Json needs = Json::array();
        for (const FoundPackage& need : package.needs)
            needs.push_back({{"name", Text(need.name)},
                             {"found", WhereId(need.where)},
                             {"path", need.path.empty() ? Json(nullptr) : Json(Text(need.path))},
                             {"key", need.key.empty() ? Json(nullptr) : Json(Text(need.key))}});
        list.push_back({{"name", Text(package.name)}, {"needs", std::move(needs)}});
    }
    document["packages"] = std::move(list);
    return Written(document);
}

std::string WhyJson(const JsonGame& game, const std::string& name, const PackageCopies& found) {
    Json document = Document("why", game);
    document["name"] = Text(name);
    Json copies = Json::array();
    for (const PackageCopy& copy : found.copies)
        copies.push_back(
            {{"where", copy.where == PackageCopy::Where::Installed ? "installed" : "cached"},
             {"path", Text(copy.path)},
             {"key", copy.key.empty() ? Json(nullptr) : Json(Text(copy.key))},
             {"guid", copy.guid ? Json(*copy.guid) : Json(nullptr)},
             {"generations", copy.generations ? Json(*copy.generations) : Json(nullptr)},
             {"size", copy.size ? Json(*copy.size) : Json(nullptr)},
             {"loads_first", copy.loadsFirst}});
    document["copies"] = std::move(copies);
    document["mismatch"] = found.mismatch;
    return Written(document);
}
