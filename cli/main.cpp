// tarnbrook: the command line of the program, on Linux and on Windows.
#include "cli/cli_run.h"

int main(int argc, char** argv) {
    const std::unique_ptr<Console> console = MakeConsole(argc, argv);
    return RunCli(console->Arguments(), *console);
}
