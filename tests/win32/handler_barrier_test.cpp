// The barrier in front of every message handler: whatever a handler throws, a standard
// exception or anything else, is reported and stops there, and the message counts as handled.
#include <stdexcept>
#include <string>

#include "platform/win32/handler_barrier.h"
#include "tests/win32/check.h"

namespace {

std::string reported;
int reports = 0;

void Record(HWND, const char* text) noexcept {
    reported = text;
    ++reports;
}

}  // namespace

int main() {
    struct Case {
        const char* name;
        INT_PTR (*handler)();
        INT_PTR result;
        const char* report;  // null: nothing reported
    };
    const Case cases[] = {
        {"a handler that returns", [] { return INT_PTR{7}; }, 7, nullptr},
        {"a standard exception",
         []() -> INT_PTR { throw std::runtime_error("the index could not be read"); }, TRUE,
         "the index could not be read"},
        {"an exception of no standard type", []() -> INT_PTR { throw 42; }, TRUE,
         "An unexpected error ended the command."},
        {"a thrown text", []() -> INT_PTR { throw "text"; }, TRUE,
         "An unexpected error ended the command."},
    };
    for (const Case& c : cases) {
        reported.clear();
        reports = 0;
        const INT_PTR result = CallHandlerGuarded(nullptr, c.handler, &Record);
        CHECK_CASE(result == c.result, c.name);
        CHECK_CASE(reports == (c.report ? 1 : 0), c.name);
        if (c.report) CHECK_CASE(reported == c.report, c.name);
    }
    std::printf("%s\n", FailureCount() == 0 ? "handler barrier: all checks passed"
                                            : "handler barrier: checks failed");
    return FailureCount() == 0 ? 0 : 1;
}
