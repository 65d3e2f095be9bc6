#include "uz/uz_pipeline.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "uz/block_sort.h"

namespace {

// Blocks of input in flight for each thread: enough that a round's block sorts share out
// evenly over the threads while the other steps run beside them.
constexpr uint64_t kBlocksAThread = 16;

}  // namespace

UzPipeline::UzPipeline(UzTasks tasks, int threads)
    : tasks_(std::move(tasks)),
      bound_(static_cast<uint64_t>(std::max(threads, 1)) * kBlocksAThread * kUzBlockSize) {}

void UzPipeline::Add(UzPackage package) {
    inFlight_ += package.size;
    addedThisRound_ += package.size;
    Job job;
    job.package = std::move(package);
    jobs_.push_back(std::move(job));
}

bool UzPipeline::WantsMore() const {
    return jobs_.empty() || (inFlight_ < bound_ && addedThisRound_ < bound_ / 4);
}

void UzPipeline::RunTask(Job& job, int task) noexcept {
    try {
        switch (job.step) {
            case Step::Read:
                job.encoding = std::make_unique<UzEncoding>(job.package.name, job.package.read());
                break;
            case Step::Make:
                job.encoding->Run(task);
                break;
            case Step::Write: {
                const std::string file = job.encoding->TakeFile();
                job.encoding.reset();
                job.package.write(file);
                break;
            }
            case Step::Flush:
                job.package.flush();
                break;
            case Step::Done:
                break;
        }
    } catch (...) {
        job.failure = std::current_exception();
    }
}

void UzPipeline::Advance(Job& job) {
    if (job.failure) {
        job.step = Step::Done;
        return;
    }
    try {
        switch (job.step) {
            case Step::Read:
                job.step = Step::Make;
                break;
            case Step::Make:
                job.encoding->Advance();
                if (job.encoding->done()) job.step = Step::Write;
                break;
            case Step::Write:
                job.step = Step::Flush;
                break;
            case Step::Flush:
                job.step = Step::Done;
                break;
            case Step::Done:
                break;
        }
    } catch (...) {
        job.failure = std::current_exception();
        job.step = Step::Done;
    }
}

void UzPipeline::RunRound() {
    addedThisRound_ = 0;
    // Every task of the packages in flight, the block sorts first: the others, short, fill
    // the threads at the round's end.
    std::vector<std::pair<Job*, int>> round;
    const auto tasksOf = [](const Job& job) {
        return job.step == Step::Make ? job.encoding->tasks() : job.step == Step::Done ? 0 : 1;
    };
    for (int sorting = 1; sorting >= 0; --sorting)
        for (Job& job : jobs_) {
            const bool sorts = job.step == Step::Make && job.encoding->sorting();
            if (sorts != (sorting == 1)) continue;
            for (int task = 0; task < tasksOf(job); ++task) round.emplace_back(&job, task);
        }
    const auto run = [&](int i) {
        const auto& [job, task] = round[static_cast<size_t>(i)];
        RunTask(*job, task);
    };
    if (tasks_ && round.size() > 1)
        tasks_(static_cast<int>(round.size()), run);
    else
        for (size_t i = 0; i < round.size(); ++i) run(static_cast<int>(i));
    for (Job& job : jobs_)
        if (job.step != Step::Done) Advance(job);
}

bool UzPipeline::FirstDone() const {
    return !jobs_.empty() && jobs_.front().step == Step::Done;
}

void UzPipeline::TakeFirst() {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    inFlight_ -= job.package.size;
    if (job.failure) std::rethrow_exception(job.failure);
}

std::vector<bool> UzPipeline::DropUnwritten() {
    std::vector<bool> dropped;
    std::deque<Job> kept;
    for (Job& job : jobs_) {
        const bool drop = job.step == Step::Read || job.step == Step::Make;
        dropped.push_back(drop);
        if (drop)
            inFlight_ -= job.package.size;
        else
            kept.push_back(std::move(job));
    }
    jobs_ = std::move(kept);
    return dropped;
}

int MakeUzFiles(UzPipeline& pipeline, int count, const UzFileMaking& making) {
    std::deque<int> started;
    const auto settle = [&] {
        while (pipeline.FirstDone()) {
            const int i = started.front();
            started.pop_front();
            try {
                pipeline.TakeFirst();
            } catch (...) {
                making.failed(i, std::current_exception());
                continue;
            }
            making.finish(i);
        }
    };
    int reached = 0;
    bool going = true;
    while (!pipeline.empty() || (going && reached < count)) {
        while (going && reached < count && pipeline.WantsMore()) {
            const int i = reached++;
            if (std::optional<UzPackage> package = making.start(i)) {
                pipeline.Add(std::move(*package));
                started.push_back(i);
            }
            going = making.goOn();
        }
        if (!going && !pipeline.empty()) {
            // A stop: what is being written is finished, the rest left.
            const std::vector<bool> dropped = pipeline.DropUnwritten();
            std::deque<int> kept;
            for (size_t k = 0; k < dropped.size(); ++k) {
                if (dropped[k])
                    making.dropped(started[k]);
                else
                    kept.push_back(started[k]);
            }
            started = std::move(kept);
        }
        if (pipeline.empty()) continue;
        pipeline.RunRound();
        settle();
        if (going) going = making.goOn();
    }
    return reached;
}
