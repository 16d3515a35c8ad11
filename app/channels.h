// What the dialogue reads from and writes to: standard input, output and error in the program
// (console.h, straight over the descriptors), or C++ streams in the tests and the page
// (runCommandLine's stream form). The program itself thus starts without the stream library,
// whose locale set-up would cost more than a short run's arithmetic.
#pragma once

#include <cassert>
#include <string_view>

namespace euclid {

/// A source of bytes read one character at a time from a buffer that the source refills.
class Input {
public:
    /// What current() gives once the input has ended, or failed.
    static constexpr int END = -1;

    /// The character at the reading position, as an unsigned char, or END. It is not taken:
    /// asking again gives it again.
    int current() { return next_ != end_ ? static_cast<unsigned char>(*next_) : refill(); }

    /// Takes the current character and gives the one after it. Precondition: current() is
    /// not END.
    int advance() {
        assert(next_ != end_);
        ++next_;
        return current();
    }

    /// Whether what was read ahead of the reading position can go back to the device (a
    /// regular file can; a pipe or a terminal cannot).
    [[nodiscard]] virtual bool canGiveBack() = 0;

    /// Gives back what was read ahead and not taken, where the device can take it.
    virtual void giveBack() = 0;

    /// A read has failed: from then on the input gives END.
    [[nodiscard]] virtual bool failed() const = 0;

protected:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() = default;

    /// Called when every buffered character is taken: reads more and gives the first new
    /// character, or END at the end of the input or when the read failed.
    virtual int refill() = 0;

    /// The characters read and not yet taken.
    void setBuffered(const char* begin, const char* end) noexcept {
        next_ = begin;
        end_ = end;
    }
    [[nodiscard]] const char* next() const noexcept { return next_; }
    [[nodiscard]] const char* end() const noexcept { return end_; }

private:
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

/// A sink of bytes that collects what it is given until a flush sends it out.
class Output {
public:
    /// Adds `bytes`; a sink may send out some of them before the flush where it runs out of
    /// room. Nothing is sent once the output has failed.
    virtual void put(std::string_view bytes) = 0;

    /// Sends out everything put so far; false once a write has failed, now or before.
    virtual bool flush() = 0;

    /// Puts `bytes` and flushes, as put and flush do; a sink that holds nothing yet may send
    /// them out from where they are.
    virtual bool putAndFlush(std::string_view bytes) {
        put(bytes);
        return flush();
    }

protected:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() = default;
};

} // namespace euclid
