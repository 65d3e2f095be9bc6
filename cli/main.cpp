// tarnbrook: the command line of the program, on Linux and on Windows.
#include <cstdio>
#include <exception>

#include "cli/cli_run.h"

int main(int argc, char** argv) {
    // RunCli ends a command that meets what it did not foresee; this is for the console
    // itself, which may fail to start.
    try {
        const std::unique_ptr<Console> console = MakeConsole(argc, argv);
        return RunCli(console->Arguments(), *console);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnbrook: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tarnbrook: stopped by an unexpected error.\n");
    }
    return kCliFailed;
}
