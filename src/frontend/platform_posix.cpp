/*
 * Opens and reads the model file, writes standard output and holds the closing pause, all directly
 * on POSIX descriptors. A modelFile owns its descriptor from openModelFile until closeModelFile.
 * During the pause savedTerminal keeps the modes to give back, and terminalChanged tells both the
 * normal way out and the signal handler whether that is still to be done.
 */
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

struct modelFile {
    int descriptor;
};

modelFile* openModelFile(const pathChar* path) {
    int descriptor;
    do {
        descriptor = open(path, O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    struct stat status;
    // Opening a directory read-only succeeds and only reading it fails, so it is turned away here.
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return new modelFile{descriptor};
}

// One successful read per call, so a result below `size` does not by itself mean the end of the
// file.
std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(file->descriptor, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

void closeModelFile(modelFile* file) {
    close(file->descriptor);
    delete file;
}

bool prepareStandardOutput() {
    std::signal(SIGPIPE, SIG_IGN);
    return isatty(STDOUT_FILENO) == 1;
}

void writeStandardOutput(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A write may take only part: if 60 of 100 bytes go out, the next pass sends the other 40.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

namespace {

constexpr char pausePrompt[] = "Nacisnij dowolny klawisz, aby kontynuowac . . .";

struct termios savedTerminal;
volatile std::sig_atomic_t terminalChanged = 0;

void restoreTerminal() {
    if (terminalChanged) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        terminalChanged = 0;
    }
}

// A hang-up or a kill while waiting must not leave the user's terminal
// without echo.
extern "C" void restoreAndRaise(int signalNumber) {
    restoreTerminal();
    // The default action must be back before the signal is raised again, or this handler would run
    // once more instead of the process ending.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void readOneByte() {
    char key;
    // End of input gives 0, which ends the wait just as a key does.
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void pauseConsole() {
    writeStandardOutput(pausePrompt, sizeof pausePrompt - 1);
    if (isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        struct termios raw = savedTerminal;
        // Ctrl-C is a key like any other here: it ends the wait, and the
        // terminal is restored on the way out as after every key.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        // Without ICANON, read returns at the first byte, with no Enter needed and no time limit.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        std::signal(SIGHUP, restoreAndRaise);
        std::signal(SIGTERM, restoreAndRaise);
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminalChanged = 1;
        readOneByte();
        restoreTerminal();
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    } else {
        readOneByte();
    }
    writeStandardOutput("\n", 1);
}
