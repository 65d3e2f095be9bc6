#include "commands/removal_run.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "cache/entry_occurrences.h"
#include "commands/entry_removal.h"
#include "util/ascii_case.h"

namespace {

using Clock = std::chrono::steady_clock;

// The entries handled since the last rewrite, and where their rows are now.
class HandledEntries {
  public:
    HandledEntries(CacheState& state, Platform& platform) : state_(state), platform_(platform) {}

    void Add(int originalRow, const CacheEntry& entry) { handled_.push_back({originalRow, entry}); }
    bool empty() const { return handled_.empty(); }

    // Their rows leave list and table and the index is written anew; false when it was not.
    bool Rewrite() {
        std::vector<int> rows;
        rows.reserve(handled_.size());
        if (!merged_) {
            // Rows are handled in order, and a rewrite takes out only rows handled before: each
            // row has moved up by the count taken out so far.
            for (const Handled& h : handled_) rows.push_back(h.row - removed_);
        } else {
            // The table was read again from the file: find each entry in it.
            EntryOccurrences table(state_.table.entries());
            for (const Handled& h : handled_) {
                const int row = table.Claim(h.entry);
                if (row >= 0)
                    rows.push_back(row);
                else
                    state_.unwrittenRemovals.push_back(h.entry);  // the file may still list it
            }
            std::sort(rows.begin(), rows.end());
        }
        const RewriteResult result = RemoveEntriesAndRewriteIndex(state_, platform_, rows);
        removed_ += static_cast<int>(rows.size());
        merged_ = merged_ || result.merged;
        handled_.clear();
        return result.written;
    }

  private:
    struct Handled {
        int row;  // in the table as it was when the command began
        CacheEntry entry;
    };

    CacheState& state_;
    Platform& platform_;
    std::vector<Handled> handled_;
    int removed_ = 0;
    bool merged_ = false;
};

}  // namespace

std::string EntryLineKey(const CacheEntry& entry) {
    return AsciiUppercased(entry.guid) + '=' + AsciiUppercased(entry.fileName);
}

RemovalTally RunRemoval(CacheState& state, Platform& platform, const std::string& caption,
                        const RemovalPacing& pacing,
                        const std::function<bool(const CacheEntry&)>& handle) {
    RemovalTally tally;
    // Copies: a rewrite on the way changes the table.
    std::vector<int> rows;
    std::vector<CacheEntry> entries;
    for (int j = 0; j < state.table.count(); ++j) {
        if (platform.list.GetSel(j) <= 0) continue;
        rows.push_back(j);
        entries.push_back(state.table.entry(j));
    }
    if (entries.empty() && !pacing.rewriteWhenNothingSelected) {
        tally.begun = true;
        return tally;
    }
    if (!IndexCanBeRewritten(state, platform)) return tally;
    tally.begun = true;
    tally.selected = entries.size();
    std::unique_ptr<WorkProgress> progress;
    if (entries.size() >= pacing.progressFrom)
        progress = platform.ui.ShowProgress(caption, static_cast<int>(entries.size()));

    HandledEntries handled(state, platform);
    // The lines whose files went, by key and name in capitals: a second line of the same goes
    // with the first.
    std::unordered_set<std::string> gone;
    Clock::time_point lastRewrite = Clock::now();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (progress) {
            progress->BeginPackage(entries[i].fileName, static_cast<int>(i));
            if (progress->CancelRequested()) break;
        }
        if (gone.count(EntryLineKey(entries[i])) || handle(entries[i])) {
            handled.Add(rows[i], entries[i]);
            gone.insert(EntryLineKey(entries[i]));
            ++tally.done;
        }
        if (!handled.empty() && Clock::now() - lastRewrite >= pacing.rewriteEvery &&
            i + 1 < entries.size()) {
            if (!handled.Rewrite()) return tally;
            lastRewrite = Clock::now();
        }
    }
    progress.reset();
    handled.Rewrite();
    return tally;
}
