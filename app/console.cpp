#include "console.h"

#include "dialogue.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace euclid {
namespace {

// The few descriptor calls, one set per platform. Each returns what its system call does:
// a count of bytes or an offset, or -1 with errno set.

#if defined(_WIN32)

bool isRegularFile(int descriptor) {
    struct _stati64 status;
    return _fstati64(descriptor, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

/// In text mode the C run-time turns CR LF into LF as it reads, and the bytes taken no longer
/// tell how far to seek back. CR is a separator, so the tokens read the same in binary mode.
void prepareForGivingBack(int descriptor) {
    _setmode(descriptor, _O_BINARY);
}

std::int64_t readSome(int descriptor, char* into, std::size_t size) {
    return _read(descriptor, into, static_cast<unsigned>(size));
}

std::int64_t writeSome(int descriptor, const char* from, std::size_t size) {
    return _write(descriptor, from, static_cast<unsigned>(size));
}

bool seekBack(int descriptor, std::int64_t count) {
    return _lseeki64(descriptor, -count, SEEK_CUR) != -1;
}

std::int64_t currentOffset(int descriptor) {
    return _lseeki64(descriptor, 0, SEEK_CUR);
}

#else

bool isRegularFile(int descriptor) {
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void prepareForGivingBack(int) {}

/// A signal that interrupts the read, and a descriptor in non-blocking mode that has nothing
/// yet, are no failures: the read waits until there is something to read.
std::int64_t readSome(int descriptor, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor, into, size);
        if (got >= 0) {
            return got;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return -1;
        }
        pollfd readable{descriptor, POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0 && errno != EINTR) {
            return -1;
        }
    }
}

std::int64_t writeSome(int descriptor, const char* from, std::size_t size) {
    ssize_t written;
    do {
        written = ::write(descriptor, from, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool seekBack(int descriptor, std::int64_t count) {
    return ::lseek(descriptor, static_cast<off_t>(-count), SEEK_CUR) != -1;
}

std::int64_t currentOffset(int descriptor) {
    return ::lseek(descriptor, 0, SEEK_CUR);
}

#endif

/// Thrown by a stream buffer whose read failed: the stream that called it turns it into
/// badbit.
struct ReadFailed {};

} // namespace

DescriptorInput::DescriptorInput(int descriptor) noexcept
    : descriptor_(descriptor), regularFile_(isRegularFile(descriptor)) {
    if (regularFile_) {
        prepareForGivingBack(descriptor);
    }
    setg(buffer_, buffer_, buffer_);
}

DescriptorInput::int_type DescriptorInput::underflow() {
    if (gptr() == egptr()) {
        // Once failed, the input stays failed: nothing after the failure can be trusted.
        const std::int64_t got = failed_ ? -1 : readSome(descriptor_, buffer_, BUFFER_SIZE);
        if (got < 0) {
            if (!failed_) {
                failed_ = true;
                error_ = errno;
            }
            throw ReadFailed{};
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + got);
    }
    return traits_type::to_int_type(*gptr());
}

DescriptorInput::pos_type DescriptorInput::seekoff(off_type offset, std::ios::seekdir direction,
                                                   std::ios::openmode which) {
    const pos_type none(off_type(-1));
    if (!regularFile_ || offset != 0 || direction != std::ios::cur || which != std::ios::in) {
        return none;
    }
    const std::int64_t offsetOfRead = currentOffset(descriptor_);
    return offsetOfRead < 0 ? none : pos_type(off_type(offsetOfRead - (egptr() - gptr())));
}

void DescriptorInput::giveBack() noexcept {
    const std::int64_t unread = egptr() - gptr();
    if (regularFile_ && unread > 0 && seekBack(descriptor_, unread)) {
        setg(gptr(), gptr(), gptr());
    }
}

int DescriptorInput::sync() {
    giveBack();
    return 0;
}

DescriptorOutput::DescriptorOutput(int descriptor) noexcept : descriptor_(descriptor) {
    setp(buffer_, buffer_ + BUFFER_SIZE);
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type character) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int DescriptorOutput::sync() {
    return drain() ? 0 : -1;
}

bool DescriptorOutput::drain() noexcept {
    for (const char* next = pbase(); !failed_ && next < pptr();) {
        const std::int64_t written =
            writeSome(descriptor_, next, static_cast<std::size_t>(pptr() - next));
        if (written <= 0) {
            failed_ = true;
            error_ = written < 0 ? errno : 0;
        } else {
            next += written;
        }
    }
    setp(buffer_, buffer_ + BUFFER_SIZE);
    return !failed_;
}

Console::Console()
    : inputBuffer_(0), outputBuffer_(1), errorBuffer_(2), input_(&inputBuffer_),
      output_(&outputBuffer_), errors_(&errorBuffer_) {}

int Console::finish(int status) {
    output_.flush();
    if (outputBuffer_.failed()) {
        errors_ << WRITE_ERROR_MESSAGE;
        if (outputBuffer_.error() != 0) {
            errors_ << ": " << std::strerror(outputBuffer_.error());
        }
        errors_ << '\n';
        errors_.flush();
        status = EXIT_WRITE_ERROR;
    }
    if (inputBuffer_.failed()) {
        errors_ << READ_ERROR_MESSAGE << ": " << std::strerror(inputBuffer_.error()) << '\n';
        errors_.flush();
        status = EXIT_READ_ERROR;
    }
    inputBuffer_.giveBack();
    return status;
}

} // namespace euclid
