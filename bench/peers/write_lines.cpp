// The floor under every euclid program: fed a finished transcript on standard input, it writes
// it to standard output as euclid does, one write() per line, each line whole, with no
// arithmetic and no formatting. Its time is what starting a process and the writes themselves
// cost, which no program that writes the transcript line by line avoids.
//
// A regular file is mapped rather than read: reading half a megabyte of transcript into a
// buffer would add a copy and the page faults of a buffer that euclid, which reads two
// numbers, never pays for, and the floor would no longer be a floor.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

/// All of standard input, from a pipe or a terminal, into `buffer`.
std::string_view readAll(std::vector<char>& buffer) {
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size()) {
            buffer.resize(buffer.empty() ? 65536 : 2 * buffer.size());
        }
        const ssize_t count = ::read(STDIN_FILENO, buffer.data() + used, buffer.size() - used);
        if (count > 0) {
            used += static_cast<std::size_t>(count);
        } else if (count == 0 || errno != EINTR) {
            return {buffer.data(), used};
        }
    }
}

/// Writes text with as many write() calls as it takes: one, unless interrupted.
bool writeWhole(std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(STDOUT_FILENO, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

int main() {
    std::vector<char> buffer;
    std::string_view transcript;
    struct stat input {};
    void* mapped = MAP_FAILED;
    if (::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) && input.st_size > 0) {
        mapped = ::mmap(nullptr, static_cast<std::size_t>(input.st_size), PROT_READ, MAP_PRIVATE,
                        STDIN_FILENO, 0);
    }
    if (mapped != MAP_FAILED) {
        transcript = {static_cast<const char*>(mapped), static_cast<std::size_t>(input.st_size)};
    } else {
        transcript = readAll(buffer);
    }
    while (!transcript.empty()) {
        const std::size_t newline = transcript.find('\n');
        const std::size_t length =
            newline == std::string_view::npos ? transcript.size() : newline + 1;
        if (!writeWhole(transcript.substr(0, length))) {
            return 1;
        }
        transcript.remove_prefix(length);
    }
    return 0;
}
