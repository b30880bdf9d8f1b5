// pause_posix: the pause that ends every run on POSIX: the prompt, then a
// wait for one key where a person can answer it.
//
// It waits only when standard input and standard output are the same
// terminal and the process is in that terminal's foreground; anywhere else
// it writes the prompt and goes on without reading a byte. While it waits
// the terminal gives single keys, without echo, signal keys or flow control,
// and whatever ends the wait (a key, a signal that ends or stops the
// process) gives the terminal back as it was. Keys typed before the prompt
// do not answer it, and no byte of the key that does is left for the shell.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>

#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform.h"

namespace {

constexpr char pausePrompt[] = "Nacisnij dowolny klawisz, aby kontynuowac . . .";

// The rest of a key (an arrow's escape sequence, a letter's second byte)
// comes with its first byte or within milliseconds of it, over a slow remote
// link too; the next key a person presses comes later. A stream that keeps
// coming (a paste) is cut off after a few gaps.
constexpr long keyGapNanoseconds = 50'000'000;
constexpr int restOfKeyReads = 8;

struct termios savedModes;    // as the pause found them, given back on every way out
struct termios waitingModes;  // one key at a time, as it comes
volatile std::sig_atomic_t modesChanged = 0;
volatile std::sig_atomic_t waiting = 0;       // the terminal is to be held
volatile std::sig_atomic_t terminalLost = 0;  // continued outside the foreground

// Only from the handlers or with SIGTTOU blocked (jobControlBlocked), so
// that it works even after a shell has put the process in the background.
void restoreModes() {
    if (modesChanged) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
        modesChanged = 0;
    }
}

// Holds the terminal for the wait, if the process is still in its
// foreground. Input that came before is not an answer; it is dropped
// before the modes change, so that a key pressed once they have changed
// counts. False when the terminal is not to be held.
bool takeTerminal() {
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        restoreModes();
        terminalLost = 1;
        return false;
    }
    if (!modesChanged) tcflush(STDIN_FILENO, TCIFLUSH);
    modesChanged = 1;  // first: a signal in between still restores
    if (tcsetattr(STDIN_FILENO, TCSANOW, &waitingModes) != 0) {
        modesChanged = 0;
        terminalLost = 1;
        return false;
    }
    return true;
}

// A signal that ends the process gives the terminal back first, then ends
// it as it would have ended: by that same signal, once this handler returns
// and the signal, raised again, is no longer blocked.
extern "C" void endBySignal(int number) {
    restoreModes();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    raise(number);
}

// A signal that stops the process gives the terminal back while it is
// stopped, then takes it again when continued in the foreground.
extern "C" void stopBySignal(int number) {
    const int savedErrno = errno;
    restoreModes();
    struct sigaction action {};
    struct sigaction handler;
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, &handler);
    raise(number);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(number, &handler, nullptr);
    // An orphaned process group is not stopped at all: take the terminal
    // back here, not only on SIGCONT, which may never come.
    if (waiting) takeTerminal();
    errno = savedErrno;
}

// Also after a stop no handler saw (SIGSTOP), when a shell may have set the
// terminal its own way meanwhile.
extern "C" void continueAfterStop(int) {
    const int savedErrno = errno;
    if (waiting) takeTerminal();
    errno = savedErrno;
}

struct takenSignal {
    int number;
    struct sigaction previous;
};
// Each signal is taken at most once, and every signal number is below
// NSIG: there is room for all of them.
takenSignal taken[NSIG];
std::size_t takenCount = 0;

// Handles `number` for the wait, unless the process ignores it (SIGPIPE
// and SIGXFSZ here, SIGINT in a background job of a shell without job
// control, SIGHUP under nohup): ignored, it ends nothing.
void takeSignal(int number, void (*handler)(int)) {
    struct sigaction previous;
    if (sigaction(number, nullptr, &previous) != 0 ||
        ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    // One handler at a time, and SIGTTOU held, so that the terminal can be
    // given back from the background. No SA_RESTART: the wait sees them.
    sigfillset(&action.sa_mask);
    if (sigaction(number, &action, nullptr) == 0) taken[takenCount++] = {number, previous};
}

// Every signal whose default action ends the process, but SIGKILL.
constexpr int endingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGUSR1,   SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
constexpr int stoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void takeSignals() {
    for (const int number : endingSignals) takeSignal(number, endBySignal);
#ifdef SIGRTMIN
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) takeSignal(number, endBySignal);
#endif
    for (const int number : stoppingSignals) takeSignal(number, stopBySignal);
    takeSignal(SIGCONT, continueAfterStop);
}

void giveSignalsBack() {
    while (takenCount > 0) {
        --takenCount;
        sigaction(taken[takenCount].number, &taken[takenCount].previous, nullptr);
    }
}

// Whether a person at the terminal both sees the prompt and can answer it,
// without taking the terminal from the job in its foreground.
bool promptCanBeAnswered() {
    struct stat input;
    struct stat output;
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
           fstat(STDIN_FILENO, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 &&
           input.st_rdev == output.st_rdev && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Keeps the modes the pause finds and makes the wait's; false if unreadable.
bool readTerminalModes() {
    if (tcgetattr(STDIN_FILENO, &savedModes) != 0) return false;
    waitingModes = savedModes;
    // Ctrl-C, Ctrl-Z, Ctrl-S and the like are keys like any other here.
    waitingModes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    waitingModes.c_iflag &= static_cast<tcflag_t>(~IXON);
    waitingModes.c_cc[VMIN] = 0;
    waitingModes.c_cc[VTIME] = 0;
    return true;
}

// The steps of the wait, each undone by its end in the reverse order of
// their making, as the declarations in pauseConsole keep it:
// - stopping and continuing blocked (but inside pselect), as restoreModes needs;
// - the signals that end or stop the process taken, so that they give the
//   terminal back first. SIGBUS among them replaces the lost-page handler of
//   modelFile_posix.cpp for the wait: the last mapped window is unmapped by
//   then, and the handler comes back when the wait ends;
// - the terminal held in the modes of the wait.
struct jobControlBlocked {
    sigset_t unblocked;  // the mask as it was, which pselect waits with
    jobControlBlocked() {
        sigset_t jobControl;
        sigemptyset(&jobControl);
        for (const int number : stoppingSignals) sigaddset(&jobControl, number);
        sigaddset(&jobControl, SIGCONT);
        sigprocmask(SIG_BLOCK, &jobControl, &unblocked);
    }
    ~jobControlBlocked() { sigprocmask(SIG_SETMASK, &unblocked, nullptr); }
    jobControlBlocked(const jobControlBlocked&) = delete;
    jobControlBlocked& operator=(const jobControlBlocked&) = delete;
};

struct signalsTaken {
    signalsTaken() { takeSignals(); }
    ~signalsTaken() { giveSignalsBack(); }
    signalsTaken(const signalsTaken&) = delete;
    signalsTaken& operator=(const signalsTaken&) = delete;
};

struct terminalHeld {
    bool held;  // false when the process is no longer in the foreground
    terminalHeld() {
        terminalLost = 0;
        waiting = 1;
        held = takeTerminal();
    }
    ~terminalHeld() {
        waiting = 0;
        restoreModes();
    }
    terminalHeld(const terminalHeld&) = delete;
    terminalHeld& operator=(const terminalHeld&) = delete;
};

// Stopping and continuing are handled only inside pselect, where
// `unblocked` lets them through: never between a look at terminalLost and
// the wait.
bool waitForKey(const sigset_t& unblocked) {
    for (;;) {
        if (terminalLost) return false;
        fd_set input;
        FD_ZERO(&input);
        FD_SET(STDIN_FILENO, &input);
        if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &unblocked) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (terminalLost) return false;
        // The modes let a read return at once: it takes what has come.
        char key[64];
        const ssize_t got = read(STDIN_FILENO, key, sizeof key);
        if (got > 0) return true;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return false;  // the terminal hung up: nobody can answer
    }
}

void discardRestOfKey() {
    for (int i = 0; i < restOfKeyReads; ++i) {
        fd_set input;
        FD_ZERO(&input);
        FD_SET(STDIN_FILENO, &input);
        struct timespec gap {};
        gap.tv_nsec = keyGapNanoseconds;
        if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, &gap, nullptr) <= 0) break;
        char rest[256];
        if (read(STDIN_FILENO, rest, sizeof rest) <= 0) break;
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace

// The pause costs nothing to start here.
void preparePause() {}

writeOutcome pauseConsole() {
    writeOutcome prompt;
    if (!promptCanBeAnswered() || !readTerminalModes()) {
        prompt = writeStandardOutput(pausePrompt, sizeof pausePrompt - 1);
    } else {
        const jobControlBlocked blocked;
        const signalsTaken taken;
        const terminalHeld terminal;
        prompt = writeStandardOutput(pausePrompt, sizeof pausePrompt - 1);
        if (terminal.held && prompt == writeOutcome::written && waitForKey(blocked.unblocked)) {
            discardRestOfKey();
        }
    }
    return prompt == writeOutcome::written ? writeStandardOutput("\n", 1) : prompt;
}
