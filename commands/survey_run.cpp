#include "commands/survey_run.h"

namespace {

constexpr char kCaption[] = "Checking Installed Packages";

struct Watch {
    const CacheTable& table;
    WorkProgress& progress;
    bool cancelled = false;
};

// After each entry: the next one shown, and the user's Cancel heard.
bool Next(void* context, int done, int total) {
    auto* watch = static_cast<Watch*>(context);
    if (done < total) watch->progress.BeginPackage(watch->table.entries()[done].fileName, done);
    watch->cancelled = watch->progress.CancelRequested();
    return !watch->cancelled;
}

}  // namespace

std::optional<std::vector<SurveyRow>> RunSurvey(const CacheState& state, Platform& platform,
                                                FileInspector& inspector) {
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return std::nullopt;
    }
    // Copies: the progress window lets other messages run, which may load another index.
    const CacheTable table = state.table;
    const std::string gameFolder = state.gameFolder;
    const std::unique_ptr<WorkProgress> progress =
        platform.ui.ShowProgress(kCaption, table.count());
    Watch watch{table, *progress};
    if (table.count() > 0) progress->BeginPackage(table.entries()[0].fileName, 0);
    SurveySources sources{platform.files, inspector};
    std::vector<SurveyRow> rows = SurveyCache(sources, gameFolder, table, &Next, &watch);
    if (watch.cancelled) return std::nullopt;
    return rows;
}
