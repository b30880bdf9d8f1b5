// ptyRun: runs a command with its standard output and standard error on a
// new pseudo-terminal, as if in a terminal window, and times it.
//
//   ptyRun [--save FILE] [--limit SECONDS] [--columns N] [--rows N]
//          COMMAND [ARGUMENT...]
//
// Standard input is /dev/null, so that a pause at the end of the command
// goes on at once instead of waiting for a key. The master side is read as
// fast as the terminal delivers, the way a quick terminal window would;
// what arrives is counted and, with --save, kept in FILE. Prints
// "SECONDS BYTES": the wall time from the start to the later of the
// command's exit and the last byte of its output, and the bytes received.
// The exit status is the command's. A helper of the command that keeps the
// terminal open after it has exited (Wine's services) is no longer waited
// for once nothing has come from it for a while. With --limit, a command
// still running after that many seconds (a pause that waits after all) is
// killed with everything it started in its session, and the status is 124.
// Refuses a missing command and unknown options; POSIX only, not part of the
// product.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#if __has_include(<pty.h>)
#include <pty.h>
#elif __has_include(<util.h>)
#include <util.h>
#else
#include <libutil.h>
#endif

namespace {

using steadyClock = std::chrono::steady_clock;

// How long output may pause after the command has exited before what still
// holds the terminal is taken for an idle helper, not for the command's
// last words.
constexpr std::chrono::milliseconds quietAfterExit{500};

struct options {
    const char* savePath = nullptr;
    std::uint16_t columns = 80;
    std::uint16_t rows = 25;
    double limitSeconds = 0;  // 0: no limit
    char** command = nullptr;
};

// Written by the SIGCHLD handler, so that poll wakes when the command ends.
int childExited[2] = {-1, -1};

extern "C" void noteChildExit(int) {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(childExited[1], &byte, 1);
    errno = saved;
}

[[noreturn]] void usage() {
    std::fputs(
        "usage: ptyRun [--save FILE] [--limit SECONDS] [--columns N] [--rows N]\n"
        "              COMMAND [ARGUMENT...]\n",
        stderr);
    std::exit(2);
}

std::uint16_t parseSize(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value == 0 || value > 1000) usage();
    return static_cast<std::uint16_t>(value);
}

options parse(int argc, char** argv) {
    options opts;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() < 2 || arg.substr(0, 2) != "--") break;
        if (i + 1 >= argc) usage();
        if (arg == "--save") {
            opts.savePath = argv[++i];
        } else if (arg == "--limit") {
            char* end = nullptr;
            opts.limitSeconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(opts.limitSeconds > 0)) usage();
        } else if (arg == "--columns") {
            opts.columns = parseSize(argv[++i]);
        } else if (arg == "--rows") {
            opts.rows = parseSize(argv[++i]);
        } else {
            usage();
        }
    }
    if (i >= argc) usage();
    opts.command = argv + i;
    return opts;
}

bool setNonBlocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

// In the child, between fork and exec: the terminal becomes its controlling
// terminal and its standard output and error, /dev/null its input.
[[noreturn]] void startCommand(int master, int slave, char** command) {
    close(master);
    close(childExited[0]);
    close(childExited[1]);
    signal(SIGCHLD, SIG_DFL);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0 ||
        dup2(slave, STDERR_FILENO) < 0) {
        _exit(127);
    }
    if (input > STDERR_FILENO) close(input);
    if (slave > STDERR_FILENO) close(slave);
    execvp(command[0], command);
    const char* const reason = std::strerror(errno);
    // Standard error is the terminal now: the message arrives with the output.
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, "ptyRun: cannot run ", 19);
    ignored = write(STDERR_FILENO, command[0], std::strlen(command[0]));
    ignored = write(STDERR_FILENO, ": ", 2);
    ignored = write(STDERR_FILENO, reason, std::strlen(reason));
    ignored = write(STDERR_FILENO, "\n", 1);
    _exit(127);
}

bool saveAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const options opts = parse(argc, argv);
    int save = -1;
    if (opts.savePath != nullptr) {
        save = open(opts.savePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (save < 0) {
            std::perror(opts.savePath);
            return 1;
        }
    }
    if (pipe(childExited) != 0 || !setNonBlocking(childExited[0]) ||
        !setNonBlocking(childExited[1])) {
        std::perror("ptyRun: pipe");
        return 1;
    }
    fcntl(childExited[0], F_SETFD, FD_CLOEXEC);
    fcntl(childExited[1], F_SETFD, FD_CLOEXEC);
    struct sigaction action {};
    action.sa_handler = noteChildExit;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);

    winsize size{};
    size.ws_col = opts.columns;
    size.ws_row = opts.rows;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("ptyRun: openpty");
        return 1;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);

    const steadyClock::time_point start = steadyClock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("ptyRun: fork");
        return 1;
    }
    if (child == 0) startCommand(master, slave, opts.command);
    close(slave);
    setNonBlocking(master);

    static char block[1 << 20];
    std::uint64_t received = 0;
    steadyClock::time_point lastByte = start;
    steadyClock::time_point exitTime{};
    bool exited = false;
    bool outputEnded = false;  // every holder of the terminal has closed it
    int status = 0;
    const auto limit = std::chrono::duration_cast<steadyClock::duration>(
        std::chrono::duration<double>(opts.limitSeconds));
    while (!outputEnded) {
        int timeout = -1;
        if (!exited && opts.limitSeconds > 0) {
            const auto left = limit - (steadyClock::now() - start);
            if (left <= steadyClock::duration::zero()) {
                kill(-child, SIGKILL);
                while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
                std::fprintf(stderr, "ptyRun: %s still running after %g s, killed\n",
                             opts.command[0], opts.limitSeconds);
                return 124;
            }
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        if (exited) {
            const auto quietFor = steadyClock::now() - (lastByte > exitTime ? lastByte : exitTime);
            if (quietFor >= quietAfterExit) break;
            timeout = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(quietAfterExit - quietFor).count());
        }
        pollfd ready[2] = {{master, POLLIN, 0}, {childExited[0], POLLIN, 0}};
        if (poll(ready, exited ? 1 : 2, timeout) < 0) {
            if (errno == EINTR) continue;
            std::perror("ptyRun: poll");
            return 1;
        }
        if (ready[0].revents != 0) {
            for (;;) {
                const ssize_t got = read(master, block, sizeof block);
                if (got > 0) {
                    received += static_cast<std::uint64_t>(got);
                    lastByte = steadyClock::now();
                    if (save >= 0 && !saveAll(save, block, static_cast<std::size_t>(got))) {
                        std::perror(opts.savePath);
                        return 1;
                    }
                    continue;
                }
                if (got < 0 && errno == EINTR) continue;
                // Linux answers EIO once no process holds the terminal open.
                if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) outputEnded = true;
                break;
            }
        }
        if (!exited && ready[1].revents != 0) {
            char drained[16];
            while (read(childExited[0], drained, sizeof drained) > 0) {
            }
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                exited = true;
                exitTime = steadyClock::now();
            }
        }
    }
    if (!exited) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        exitTime = steadyClock::now();
    }
    const steadyClock::time_point end = lastByte > exitTime ? lastByte : exitTime;
    std::printf("%.4f %llu\n", std::chrono::duration<double>(end - start).count(),
                static_cast<unsigned long long>(received));
    if (save >= 0 && close(save) != 0) {
        std::perror(opts.savePath);
        return 1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
