// output_windows: standard output and standard error on Windows, written
// with WriteFile as they are (the text holds its own CRLF), never through
// the C runtime's translation.

#include "platform.h"

#include <algorithm>
#include <cstdio>

#include <windows.h>

namespace {

DWORD writeError = 0;  // GetLastError() of the last failed write

// Writes all of `data` to `handle` as it is: the text already holds its
// CRLF line ends, so no C runtime translates or buffers it on the way.
writeOutcome writeAll(HANDLE handle, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, data, piece, &written, nullptr)) {
            writeError = GetLastError();
            return writeError == ERROR_NO_DATA || writeError == ERROR_BROKEN_PIPE
                       ? writeOutcome::readerGone
                       : writeOutcome::failed;
        }
        data += written;
        size -= written;
    }
    return writeOutcome::written;
}

}  // namespace

bool prepareStandardOutput() {
    // A console, not a file, a pipe or NUL (which is a character device too).
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

writeOutcome writeStandardOutput(const char* data, std::size_t size) {
    return writeAll(GetStdHandle(STD_OUTPUT_HANDLE), data, size);
}

std::string_view writeFailureReason() {
    switch (writeError) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "brak miejsca na dysku";
        case ERROR_INVALID_HANDLE: return "standardowe wyjscie jest zamkniete";
        case ERROR_ACCESS_DENIED: return "brak uprawnien do zapisu";
        case ERROR_WRITE_PROTECT: return "dysk jest zabezpieczony przed zapisem";
        default: {
            static char other[40];
            const int length = std::snprintf(other, sizeof other, "blad zapisu nr %lu",
                                             static_cast<unsigned long>(writeError));
            return std::string_view(other, length > 0 ? static_cast<std::size_t>(length) : 0);
        }
    }
}

void writeStandardError(std::string_view line) {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    writeAll(handle, line.data(), line.size());
    writeAll(handle, outputLineBreak.data(), outputLineBreak.size());
}
