// The dialogue and the command line over C++ streams, for the tests, the fuzzer and the page.
// They live apart from the dialogue itself so that the program, which reads and writes its
// descriptors directly, links none of the stream library.
#include "command_line.h"
#include "dialogue.h"

#include <istream>
#include <ostream>
#include <streambuf>

namespace euclid {
namespace {

/// An input stream read through its buffer, one character at a time: the character handed
/// out is taken from the buffer only when the next one is asked for, so that the buffer's
/// position is always that of the reader, and what it gives back is exactly what was not
/// taken. A buffer that throws has failed to read, and leaves the stream bad.
class StreamInput final : public Input {
public:
    explicit StreamInput(std::istream& stream) : stream_(stream), reading_(stream.good()) {}

    bool canGiveBack() override {
        std::streambuf* const source = stream_.rdbuf();
        try {
            return source != nullptr &&
                   source->pubseekoff(0, std::ios::cur, std::ios::in) != std::streampos(-1);
        } catch (...) {
            stream_.setstate(std::ios::badbit);
            reading_ = false;
            return false;
        }
    }

    void giveBack() override {
        if (std::streambuf* const source = stream_.rdbuf()) {
            source->pubsync();
        }
    }

    bool failed() const override { return stream_.bad(); }

protected:
    int refill() override {
        std::streambuf* const source = stream_.rdbuf();
        if (!reading_ || source == nullptr) {
            return END;
        }
        try {
            if (holding_) {
                holding_ = false;
                source->sbumpc();
            }
            const auto character = source->sgetc();
            if (std::char_traits<char>::eq_int_type(character, std::char_traits<char>::eof())) {
                stream_.setstate(std::ios::eofbit);
                reading_ = false;
                return END;
            }
            held_ = std::char_traits<char>::to_char_type(character);
        } catch (...) {
            stream_.setstate(std::ios::badbit);
            reading_ = false;
            return END;
        }
        holding_ = true;
        setBuffered(&held_, &held_ + 1);
        return static_cast<unsigned char>(held_);
    }

private:
    std::istream& stream_;
    /// The stream was good and has neither ended nor failed since.
    bool reading_;
    /// held_ is still at the buffer's position: the reader has it but the buffer has not
    /// moved past it.
    bool holding_ = false;
    char held_ = 0;
};

/// An output stream written through its buffer: what is put goes into the buffer, a flush
/// synchronises it, and a buffer that takes less than it is given or fails to synchronise
/// leaves the stream bad.
class StreamOutput final : public Output {
public:
    explicit StreamOutput(std::ostream& stream) noexcept : stream_(stream) {}

    void put(std::string_view bytes) override {
        std::streambuf* const buffer = stream_.rdbuf();
        const auto size = static_cast<std::streamsize>(bytes.size());
        if (!stream_ || buffer == nullptr || buffer->sputn(bytes.data(), size) != size) {
            stream_.setstate(std::ios::badbit);
        }
    }

    bool flush() override {
        std::streambuf* const buffer = stream_.rdbuf();
        if (stream_ && buffer != nullptr && buffer->pubsync() == -1) {
            stream_.setstate(std::ios::badbit);
        }
        return static_cast<bool>(stream_);
    }

private:
    std::ostream& stream_;
};

} // namespace

int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors, Form form) {
    StreamInput in(input);
    StreamOutput out(output);
    StreamOutput err(errors);
    return runDialogue(in, out, err, form);
}

int runOnIntegers(std::string_view first, std::string_view second, std::ostream& output,
                  std::ostream& errors, Form form) {
    StreamOutput out(output);
    StreamOutput err(errors);
    return runOnIntegers(first, second, out, err, form);
}

int runCommandLine(std::span<const std::string_view> arguments, std::istream& input,
                   std::ostream& output, std::ostream& errors) {
    StreamInput in(input);
    StreamOutput out(output);
    StreamOutput err(errors);
    return runCommandLine(arguments, in, out, err);
}

} // namespace euclid
