// pause_posix: the pause that ends every run on POSIX: the prompt, then,
// on a terminal, a wait for one key without echo; the terminal is restored
// on the way out, after a hang-up or a kill too.

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

#include "platform.h"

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
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void readOneByte() {
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

writeOutcome pauseConsole() {
    const writeOutcome prompt = writeStandardOutput(pausePrompt, sizeof pausePrompt - 1);
    if (prompt != writeOutcome::written) return prompt;
    if (isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        struct termios raw = savedTerminal;
        // Ctrl-C is a key like any other here: it ends the wait, and the
        // terminal is restored on the way out as after every key.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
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
    return writeStandardOutput("\n", 1);
}
