// Runs the built euclid as a child process with pipes on its three standard streams, so that a
// test can feed standard input, take standard output and standard error apart and read the
// exit status the way a shell would see them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace euclid::testing {

/// What a finished run left behind.
struct RunResult {
    std::string output;
    std::string errors;
    /// True when the program returned from main or called exit; false when a signal ended it
    /// (an abort, a sanitizer report with abort_on_error, or the kill of a hung run).
    bool exited = false;
    /// The exit status when `exited`, else the number of the signal that ended it.
    int status = -1;
};

/// A deadline far beyond any run of the program: it only keeps a hung child from hanging the
/// test binary, and is not a statement about speed.
inline constexpr std::chrono::seconds HANG_GUARD{30};

/// The program under test: the built euclid, or the one that EUCLID_TEST_PROGRAM names. The
/// memcheck run names the dynamically linked twin of a static euclid, the same objects in a
/// form that memcheck can check.
inline std::string programPath() {
    const char* const path = std::getenv("EUCLID_TEST_PROGRAM");
    return path != nullptr && *path != '\0' ? path : EUCLID_PATH;
}

/// One running euclid with its standard input, output and error on pipes.
class Child {
public:
    /// Starts `path` with `arguments` after the program name, in the test's own environment
    /// followed by `extraEnvironment` ("NAME=value" entries). A non-zero `addressSpaceLimit`
    /// caps the child's memory (RLIMIT_AS, in bytes). With `nonBlockingInput` the child's
    /// standard input is in non-blocking mode, so that its reads fail with EAGAIN while the
    /// pipe is empty.
    explicit Child(const std::string& path, const std::vector<std::string>& arguments = {},
                   const std::vector<std::string>& extraEnvironment = {},
                   rlim_t addressSpaceLimit = 0, bool nonBlockingInput = false) {
        // A child that stops reading early (it reads two tokens, or stops at an integer that is
        // too large) must not kill the test with SIGPIPE; the write then fails with EPIPE. An
        // ignored signal stays ignored across exec, so the child runs with SIGPIPE ignored too.
        ::signal(SIGPIPE, SIG_IGN);

        // Everything exec needs is built before fork: the child only duplicates descriptors and
        // calls exec, which is safe in a forked process.
        std::vector<std::string> argumentStore{path};
        argumentStore.insert(argumentStore.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : argumentStore) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environmentStore(extraEnvironment);
        std::vector<char*> envp;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            envp.push_back(*entry);
        }
        for (std::string& entry : environmentStore) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        int input[2];
        int output[2];
        int errors[2];
        makePipe(input);
        makePipe(output);
        makePipe(errors);
        // The mode belongs to the pipe's open file, which the child's copy shares.
        if (nonBlockingInput && ::fcntl(input[0], F_SETFL, O_NONBLOCK) != 0) {
            throw std::runtime_error(std::string("fcntl: ") + std::strerror(errno));
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
        }
        if (pid_ == 0) {
            // dup2 clears close-on-exec on the copies, so exactly these three stay open.
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(errors[1], STDERR_FILENO);
            if (addressSpaceLimit != 0) {
                const rlimit limit{addressSpaceLimit, addressSpaceLimit};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execve(path.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        ::close(errors[1]);
        input_ = input[1];
        output_ = output[0];
        errors_ = errors[0];
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ~Child() {
        closeDescriptor(input_);
        closeDescriptor(output_);
        closeDescriptor(errors_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    /// Queues `bytes` for standard input; they are written while the streams are pumped.
    void write(std::string_view bytes) { pending_.append(bytes); }

    /// Closes standard input once the queued bytes are written.
    void closeInput() { closeWhenWritten_ = true; }

    /// Feeds `block` to standard input over and over, for as long as the program reads it.
    void writeEndlessly(std::string_view block) { endlessBlock_ = block; }

    /// Stops reading standard output and closes its pipe, as a reader that has gone away does.
    /// Every child runs with SIGPIPE ignored (see the constructor), so the program's next
    /// write fails with EPIPE instead of killing it.
    void closeOutput() { closeDescriptor(output_); }

    /// Pumps the pipes until standard output holds at least `count` bytes or has ended, and
    /// returns all of standard output so far. Standard input stays open unless closeInput was
    /// called, so this shows what the program writes before it has all of its input.
    const std::string& waitForOutput(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + HANG_GUARD;
        while (result_.output.size() < count && output_ >= 0 && pump(deadline)) {
        }
        return result_.output;
    }

    /// Writes what is queued, closes standard input, reads both outputs to their end and
    /// waits for the program to exit. A run still going after `timeLimit` is killed.
    RunResult finish(std::chrono::seconds timeLimit = HANG_GUARD) {
        closeInput();
        const auto deadline = std::chrono::steady_clock::now() + timeLimit;
        while ((output_ >= 0 || errors_ >= 0) && pump(deadline)) {
        }
        if (output_ >= 0 || errors_ >= 0) {
            ::kill(pid_, SIGKILL);
        }
        int wait = 0;
        ::waitpid(pid_, &wait, 0);
        pid_ = -1;
        if (WIFEXITED(wait)) {
            result_.exited = true;
            result_.status = WEXITSTATUS(wait);
        } else if (WIFSIGNALED(wait)) {
            result_.status = WTERMSIG(wait);
        }
        return result_;
    }

private:
    static void makePipe(int (&ends)[2]) {
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
        }
    }

    static void closeDescriptor(int& descriptor) {
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }

    /// One round of poll over the open pipes; false when the deadline has passed.
    bool pump(std::chrono::steady_clock::time_point deadline) {
        if (input_ >= 0 && pending_.empty() && !endlessBlock_.empty()) {
            pending_ = endlessBlock_;
        }
        if (input_ >= 0 && pending_.empty() && closeWhenWritten_) {
            closeDescriptor(input_);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd descriptors[3];
        nfds_t count = 0;
        if (input_ >= 0 && !pending_.empty()) {
            descriptors[count++] = {input_, POLLOUT, 0};
        }
        if (output_ >= 0) {
            descriptors[count++] = {output_, POLLIN, 0};
        }
        if (errors_ >= 0) {
            descriptors[count++] = {errors_, POLLIN, 0};
        }
        if (count == 0) {
            return false;
        }
        if (::poll(descriptors, count, static_cast<int>(left.count())) < 0) {
            return errno == EINTR;
        }
        for (nfds_t i = 0; i < count; ++i) {
            const pollfd& ready = descriptors[i];
            if (ready.revents == 0) {
                continue;
            }
            if (ready.fd == input_) {
                writeSome();
            } else if (ready.fd == output_) {
                readSome(output_, result_.output);
            } else {
                readSome(errors_, result_.errors);
            }
        }
        return true;
    }

    void writeSome() {
        const ssize_t written = ::write(input_, pending_.data(), pending_.size());
        if (written > 0) {
            pending_.erase(0, static_cast<std::size_t>(written));
        } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
            // EPIPE: the program has closed its input, so the rest can never be read.
            pending_.clear();
            closeDescriptor(input_);
        }
    }

    static void readSome(int& descriptor, std::string& into) {
        char buffer[65536];
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            closeDescriptor(descriptor);
        }
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string pending_;
    std::string endlessBlock_;
    bool closeWhenWritten_ = false;
    RunResult result_;
};

/// Runs euclid once with `input` as the whole of its standard input.
inline RunResult runEuclid(std::string_view input, const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& extraEnvironment = {}) {
    Child child(programPath(), arguments, extraEnvironment);
    child.write(input);
    return child.finish();
}

} // namespace euclid::testing
