#include "console.h"

#include "dialogue.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio> // SEEK_CUR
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

} // namespace

DescriptorInput::DescriptorInput(int descriptor) noexcept
    : descriptor_(descriptor), regularFile_(isRegularFile(descriptor)) {
    if (regularFile_) {
        prepareForGivingBack(descriptor);
    }
}

int DescriptorInput::refill() {
    // Once ended, the input stays ended: a terminal would wait for more after its end of
    // input. Once failed, it stays failed: nothing after the failure can be trusted.
    if (ended_ || failed_) {
        return END;
    }
    const std::int64_t got = readSome(descriptor_, buffer_, BUFFER_SIZE);
    if (got < 0) {
        failed_ = true;
        error_ = errno;
        return END;
    }
    if (got == 0) {
        ended_ = true;
        return END;
    }
    setBuffered(buffer_, buffer_ + got);
    return static_cast<unsigned char>(buffer_[0]);
}

bool DescriptorInput::canGiveBack() noexcept {
    return regularFile_ && currentOffset(descriptor_) >= 0;
}

void DescriptorInput::giveBack() noexcept {
    const std::int64_t unread = end() - next();
    if (regularFile_ && unread > 0 && seekBack(descriptor_, unread)) {
        setBuffered(next(), next());
    }
}

void DescriptorOutput::put(std::string_view bytes) noexcept {
    while (!failed_ && !bytes.empty()) {
        if (used_ == BUFFER_SIZE && !flush()) {
            return;
        }
        const std::size_t taken = std::min(bytes.size(), BUFFER_SIZE - used_);
        std::memcpy(buffer_ + used_, bytes.data(), taken);
        used_ += taken;
        bytes.remove_prefix(taken);
    }
}

bool DescriptorOutput::flush() noexcept {
    const std::size_t size = used_;
    used_ = 0;
    return writeAll(buffer_, size);
}

bool DescriptorOutput::putAndFlush(std::string_view bytes) noexcept {
    if (used_ != 0 || bytes.size() > BUFFER_SIZE) {
        put(bytes);
        return flush();
    }
    return writeAll(bytes.data(), bytes.size());
}

bool DescriptorOutput::writeAll(const char* bytes, std::size_t size) noexcept {
    for (const char* const end = bytes + size; !failed_ && bytes < end;) {
        const std::int64_t written =
            writeSome(descriptor_, bytes, static_cast<std::size_t>(end - bytes));
        if (written <= 0) {
            failed_ = true;
            error_ = written < 0 ? errno : 0;
        } else {
            bytes += written;
        }
    }
    return !failed_;
}

Console::Console() : input_(0), output_(1), errors_(2) {}

int Console::finish(int status) {
    output_.flush();
    if (output_.failed()) {
        errors_.put(WRITE_ERROR_MESSAGE);
        if (output_.error() != 0) {
            errors_.put(": ");
            errors_.put(std::strerror(output_.error()));
        }
        errors_.put("\n");
        errors_.flush();
        status = EXIT_WRITE_ERROR;
    }
    if (input_.failed()) {
        errors_.put(READ_ERROR_MESSAGE);
        errors_.put(": ");
        errors_.put(std::strerror(input_.error()));
        errors_.put("\n");
        errors_.flush();
        status = EXIT_READ_ERROR;
    }
    input_.giveBack();
    return status;
}

} // namespace euclid
