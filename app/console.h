// The process's standard streams as C++ streams over their descriptors. They give what the
// library's own console streams do not: the reason a read or a write failed, and the unread
// rest of a file handed back to whoever reads it next.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <streambuf>

namespace euclid {

/// The start of the line on standard error when standard output fails; ": " and the
/// platform's reason follow where it gives one.
inline constexpr const char* WRITE_ERROR_MESSAGE = "euclid: write error";

/// The start of the line on standard error when standard input fails; ": " and the platform's
/// reason follow.
inline constexpr const char* READ_ERROR_MESSAGE = "euclid: read error";

/// Reads a descriptor in large blocks, so that a long token costs few system calls, and keeps
/// what it read ahead so that it can give it back to a file. A read of 0 bytes is the end of
/// the input. A failed read (any error but EINTR, and EAGAIN, after which it waits for input)
/// is remembered with its reason, and throws out of underflow, the way a stream buffer tells
/// its stream that it failed: the stream sets badbit.
class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(int descriptor) noexcept;

    /// A read has failed.
    [[nodiscard]] bool failed() const noexcept { return failed_; }
    /// The errno of the failed read.
    [[nodiscard]] int error() const noexcept { return error_; }

    /// Moves the offset of a regular file back over the bytes read ahead and not taken: the
    /// next reader of the file (the shell's next command on the same standard input) then
    /// starts right after the last character taken. A pipe or a terminal keeps what was
    /// read; nothing can give it back.
    void giveBack() noexcept;

protected:
    int_type underflow() override;
    /// Tells the position of the next character in a regular file, the one input that can be
    /// given back (a seek by 0 from the current position; no other seek is offered). A pipe
    /// or a terminal tells none.
    pos_type seekoff(off_type offset, std::ios::seekdir direction,
                     std::ios::openmode which) override;
    /// Gives back what was read ahead (giveBack); a reader that has taken all it needs calls
    /// it through pubsync.
    int sync() override;

private:
    static constexpr std::size_t BUFFER_SIZE = 65536;
    int descriptor_;
    bool regularFile_;
    bool failed_ = false;
    int error_ = 0;
    char buffer_[BUFFER_SIZE];
};

/// Writes to a descriptor at every flush, and at the first failed write remembers why and
/// drops everything after it, so that no line can follow a lost one.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor) noexcept;

    /// A write has failed.
    [[nodiscard]] bool failed() const noexcept { return failed_; }
    /// The errno of the failed write, 0 where the platform gave no reason.
    [[nodiscard]] int error() const noexcept { return error_; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;

private:
    /// Writes the buffered bytes and empties the buffer; false once a write has failed.
    bool drain() noexcept;

    static constexpr std::size_t BUFFER_SIZE = 8192;
    int descriptor_;
    bool failed_ = false;
    int error_ = 0;
    char buffer_[BUFFER_SIZE];
};

/// Standard input, output and error of the process, for as long as the program runs.
class Console {
public:
    Console();

    std::istream& input() noexcept { return input_; }
    std::ostream& output() noexcept { return output_; }
    std::ostream& errors() noexcept { return errors_; }

    /// Ends the run and gives its exit status: `status`, or EXIT_WRITE_ERROR after one line on
    /// standard error when standard output failed at any point, or EXIT_READ_ERROR after one
    /// line when standard input did. What was read ahead of standard input goes back to it.
    int finish(int status);

private:
    DescriptorInput inputBuffer_;
    DescriptorOutput outputBuffer_;
    DescriptorOutput errorBuffer_;
    std::istream input_;
    std::ostream output_;
    std::ostream errors_;
};

} // namespace euclid
