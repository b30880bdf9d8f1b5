// output_posix: standard output and standard error on POSIX, written as
// they are, with a closed pipe and a file-size limit turned into failed
// writes instead of signals that end the process.

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

#include "platform.h"

bool prepareStandardOutput() {
    // Neither a closed pipe nor a file-size limit (ulimit -f) may end the
    // process unasked: the write fails instead (EPIPE, EFBIG), and the run
    // ends as on a full disk.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return isatty(STDOUT_FILENO) == 1;
}

namespace {

int writeError = 0;  // errno of the last failed write

// Writes all of `data` to `descriptor`, waiting where it is non-blocking
// and full for now.
writeOutcome writeAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{descriptor, POLLOUT, 0};
                if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            }
            writeError = errno;
            return errno == EPIPE ? writeOutcome::readerGone : writeOutcome::failed;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return writeOutcome::written;
}

}  // namespace

writeOutcome writeStandardOutput(const char* data, std::size_t size) {
    return writeAll(STDOUT_FILENO, data, size);
}

std::string_view writeFailureReason() {
    switch (writeError) {
        case ENOSPC: return "brak miejsca na dysku";
#ifdef EDQUOT
        case EDQUOT: return "przekroczony przydzial miejsca na dysku";
#endif
        case EFBIG: return "plik raportu jest za duzy";
        case EIO: return "blad wejscia-wyjscia";
        case EBADF: return "standardowe wyjscie jest zamkniete";
        case EACCES:
        case EPERM: return "brak uprawnien do zapisu";
        case EROFS: return "system plikow tylko do odczytu";
        default: {
            static char other[40];
            const int length = std::snprintf(other, sizeof other, "blad zapisu nr %d", writeError);
            return std::string_view(other, length > 0 ? static_cast<std::size_t>(length) : 0);
        }
    }
}

void writeStandardError(std::string_view line) {
    writeAll(STDERR_FILENO, line.data(), line.size());
    writeAll(STDERR_FILENO, "\n", 1);
}
