// The process's standard streams, read and written straight through their descriptors, with
// no C++ stream in between. They give what the library's own console streams do not: the
// reason a read or a write failed, and the unread rest of a file handed back to whoever reads
// it next.
#pragma once

#include "channels.h"

#include <cstddef>
#include <string_view>

namespace euclid {

/// The start of the line on standard error when standard output fails; ": " and the
/// platform's reason follow where it gives one.
inline constexpr const char* WRITE_ERROR_MESSAGE = "euclid: write error";

/// The start of the line on standard error when standard input fails; ": " and the platform's
/// reason follow.
inline constexpr const char* READ_ERROR_MESSAGE = "euclid: read error";

/// Reads a descriptor in large blocks, so that a long token costs few system calls, and keeps
/// what it read ahead so that it can give it back to a file. A read of 0 bytes is the end of
/// the input, after which nothing more is read. A failed read (any error but EINTR, and
/// EAGAIN, after which it waits for input) is remembered with its reason and ends the input.
class DescriptorInput final : public Input {
public:
    explicit DescriptorInput(int descriptor) noexcept;

    /// A regular file whose offset can be told: the one input that can be given back.
    bool canGiveBack() noexcept override;

    /// Moves the offset of a regular file back over the bytes read ahead and not taken: the
    /// next reader of the file (the shell's next command on the same standard input) then
    /// starts right after the last character taken. A pipe or a terminal keeps what was
    /// read; nothing can give it back.
    void giveBack() noexcept override;

    bool failed() const noexcept override { return failed_; }
    /// The errno of the failed read.
    [[nodiscard]] int error() const noexcept { return error_; }

protected:
    int refill() override;

private:
    static constexpr std::size_t BUFFER_SIZE = 65536;
    int descriptor_;
    bool regularFile_;
    bool ended_ = false;
    bool failed_ = false;
    int error_ = 0;
    char buffer_[BUFFER_SIZE];
};

/// Collects what it is given in a buffer and writes it to a descriptor at every flush, and
/// whenever the buffer is full; at the first failed write it remembers why and drops
/// everything after it, so that no line can follow a lost one.
class DescriptorOutput final : public Output {
public:
    explicit DescriptorOutput(int descriptor) noexcept : descriptor_(descriptor) {}

    void put(std::string_view bytes) noexcept override;
    bool flush() noexcept override;
    /// With nothing held, `bytes` go out from where they are, in the one write that the copy
    /// into the buffer would have made.
    bool putAndFlush(std::string_view bytes) noexcept override;

    /// A write has failed.
    [[nodiscard]] bool failed() const noexcept { return failed_; }
    /// The errno of the failed write, 0 where the platform gave no reason.
    [[nodiscard]] int error() const noexcept { return error_; }

private:
    /// Writes bytes[0..size) to the descriptor, in as many writes as it takes; false, with
    /// the reason kept, when one fails.
    bool writeAll(const char* bytes, std::size_t size) noexcept;

    static constexpr std::size_t BUFFER_SIZE = 8192;
    int descriptor_;
    std::size_t used_ = 0;
    bool failed_ = false;
    int error_ = 0;
    char buffer_[BUFFER_SIZE];
};

/// Standard input, output and error of the process, for as long as the program runs.
class Console {
public:
    Console();

    Input& input() noexcept { return input_; }
    Output& output() noexcept { return output_; }
    Output& errors() noexcept { return errors_; }

    /// Ends the run and gives its exit status: `status`, or EXIT_WRITE_ERROR after one line on
    /// standard error when standard output failed at any point, or EXIT_READ_ERROR after one
    /// line when standard input did. What was read ahead of standard input goes back to it.
    int finish(int status);

private:
    DescriptorInput input_;
    DescriptorOutput output_;
    DescriptorOutput errors_;
};

} // namespace euclid
