#include "commands/survey_run.h"

namespace {

constexpr char kCaption[] = "Checking Installed Packages";

}  // namespace

std::optional<std::vector<SurveyRow>> RunSurvey(const CacheState& state, Platform& platform,
                                                FileInspector& inspector, bool needs) {
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return std::nullopt;
    }
    // Copies: the progress window lets other messages run, which may load another index.
    const CacheTable table = state.table;
    const std::string gameFolder = state.gameFolder;
    const GameLayout layout = state.game.layout;
    const std::unique_ptr<WorkProgress> progress =
        platform.ui.ShowProgress(kCaption, table.count());
    if (table.count() > 0) progress->BeginPackage(table.entries()[0].fileName, 0);
    SurveySources sources{platform.files, inspector, needs};
    // After each entry: the next one shown, and the user's Cancel heard.
    bool cancelled = false;
    std::vector<SurveyRow> rows =
        SurveyCache(sources, gameFolder, layout, table, [&](int done, int total) {
            if (done < total) progress->BeginPackage(table.entries()[done].fileName, done);
            cancelled = progress->CancelRequested();
            return !cancelled;
        });
    if (cancelled) return std::nullopt;
    return rows;
}
