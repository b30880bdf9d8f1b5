// timeRun: runs one command and times it, with as little of its own in the
// time as a process can have.
//
//   timeRun OUTPUT COMMAND [ARGUMENT...]
//
// Standard input is /dev/null and standard output the file OUTPUT, made
// new (or /dev/null), opened by the command's own process as a shell's
// redirection would be. Prints "WALL CPU PEAK": the seconds from just before
// the command's process is made to just after it has ended, its user and
// system seconds, and its peak resident memory in KiB. Timed from a shell
// (its clock around a subshell that runs GNU time, which runs the command)
// every run carried some 3 ms of those two programs' starts: more than a
// tenth of a check of the 30 MB model, and the same 3 ms in every `wc -l`.
// The exit status is the command's; 127 when it cannot be run. POSIX only,
// not part of the product.

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: timeRun OUTPUT COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("timeRun: fork");
        return 127;
    }
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(127);
        close(input);
        close(output);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("timeRun: wait4");
            return 127;
        }
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::printf("%.4f %.3f %ld\n", wall.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
                usage.ru_maxrss);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
