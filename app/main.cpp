// euclid: the console program. It reads no environment.
#include "command_line.h"
#include "console.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace {

/// The words after the program name, as views. A command line of a few words, as every run of
/// euclid has, is kept on the stack, so that the run touches no heap.
class Arguments {
public:
    Arguments(int argc, char** argv) {
        const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
        if (count > few_.size()) {
            many_.assign(argv + 1, argv + argc);
            all_ = many_;
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                few_[i] = argv[i + 1];
            }
            all_ = std::span<const std::string_view>(few_.data(), count);
        }
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    [[nodiscard]] std::span<const std::string_view> all() const noexcept { return all_; }

private:
    std::array<std::string_view, 8> few_;
    std::vector<std::string_view> many_;
    std::span<const std::string_view> all_;
};

} // namespace

int main(int argc, char** argv) {
    const Arguments arguments(argc, argv);
    euclid::Console console;
    const int status = euclid::runCommandLine(arguments.all(), console.input(), console.output(),
                                              console.errors());
    return console.finish(status);
}
