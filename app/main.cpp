// euclid: the console program. It reads no environment.
#include "command_line.h"
#include "console.h"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // With argc 0 both ends are argv, so the range is empty.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    euclid::Console console;
    const int status =
        euclid::runCommandLine(arguments, console.input(), console.output(), console.errors());
    // Comes last because a failed write to standard output replaces the run's status.
    return console.finish(status);
}
