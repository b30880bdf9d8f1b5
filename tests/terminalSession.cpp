/*
 * Plays the user and the shell of a pseudo-terminal, so that a test can run a program as a job,
 * type to it, stop and continue it, and see what the screen would show. startJob forks a leader,
 * which takes the slave side as its controlling terminal and forks the job into a process group of
 * its own. The leader reports over the `events` pipe, first the job's process id and then each
 * wait status, and after a stop it waits for one byte on `commands`. The test types and reads on
 * the master side, and what it reads gathers in `seen`. The test holds the slave open as well, to
 * inspect modes and to place markers.
 */
#include "terminalSession.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using steadyClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll.
int millisecondsUntil(steadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steadyClock::now());
    // Never negative, because poll takes a negative time as "wait for ever"; a deadline already
    // past gives 0, a single look.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool readable(int descriptor, int milliseconds) {
    pollfd ready{descriptor, POLLIN, 0};
    int got;
    while ((got = poll(&ready, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    // A hang-up also counts as readable, and the read that follows then finds the end.
    return got > 0;
}

// Reads what has come on `descriptor` onto `text`; false at its end.
bool readSome(int descriptor, std::string& text) {
    char block[4096];
    ssize_t got;
    while ((got = read(descriptor, block, sizeof block)) < 0 && errno == EINTR) {
    }
    if (got <= 0) return false;
    text.append(block, static_cast<std::size_t>(got));
    return true;
}

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::runtime_error("cannot write to the terminal");
        // A terminal may accept only part of the bytes, so the rest is offered again.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads `descriptor` onto `text` until `marker` comes; what came before it
// stays in `text`, the marker does not.
bool readUntilMarker(int descriptor, std::string& text, char marker) {
    const auto deadline = steadyClock::now() + patience;
    std::string got;
    while (got.find(marker) == std::string::npos) {
        // The deadline covers the whole search, not each read, so a steady trickle without the
        // marker still ends in time.
        if (!readable(descriptor, millisecondsUntil(deadline)) || !readSome(descriptor, got)) {
            text += got;
            return false;
        }
    }
    // The marker may come in the middle of a read: after "ab" and then "c" with the marker, `text`
    // gains "abc". Whatever follows the marker in the same read is dropped.
    text += got.substr(0, got.find(marker));
    return true;
}

// The shell's part, in the child: only calls that are safe after a fork in
// a process that may have threads. Never returns.
[[noreturn]] void leadSession(int slave, int events, int commands, char* const* argv,
                              bool foreground, jobStreams streams) {
    // A shell sets the terminal's foreground from the background.
    sigset_t ttou;
    // Without this, tcsetpgrp called from a background group would stop the caller with SIGTTOU.
    // The job inherits the mask and clears it before execv.
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    // Only a session leader can take a controlling terminal, so setsid comes first. Being freshly
    // forked, the process leads no group yet, which setsid requires.
    if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(120);
    const pid_t job = fork();
    if (job < 0) _exit(121);
    if (job == 0) {
        setpgid(0, 0);
        // The job takes the foreground itself before execv, so the program cannot start running
        // while it is still in the background.
        if (foreground && tcsetpgrp(slave, getpid()) != 0) _exit(122);
        // A negative descriptor in `streams` means the terminal. The copies made by dup2 do not
        // close on execv, while the originals opened with close-on-exec do.
        if (dup2(streams.input < 0 ? slave : streams.input, STDIN_FILENO) < 0 ||
            dup2(streams.output < 0 ? slave : streams.output, STDOUT_FILENO) < 0 ||
            dup2(streams.error < 0 ? slave : streams.error, STDERR_FILENO) < 0) {
            _exit(123);
        }
        // Signals that dump core end the job without leaving a core file.
        const struct rlimit noCore {};
        setrlimit(RLIMIT_CORE, &noCore);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv);
        _exit(127);
    }
    setpgid(job, job);  // as the job does itself: whichever comes first
    // The leader keeps only the terminal and its two pipes: a pipe's end
    // left open here would keep its reader from ever seeing the end.
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The limit can be huge or infinite, and closing every possible number would then take too
    // long; 65536 bounds the loop.
    const rlim_t highest = limit.rlim_cur < 65536 ? limit.rlim_cur : 65536;
    for (rlim_t descriptor = 3; descriptor < highest; ++descriptor) {
        const int d = static_cast<int>(descriptor);
        if (d != slave && d != events && d != commands) close(d);
    }
    // The process id must be the first message, since startJob reads it before any status.
    if (write(events, &job, sizeof job) != sizeof job) _exit(124);
    for (;;) {
        int status;
        // The two flags make stops and continuations come back as well, not only the job's end.
        if (waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR) continue;
            _exit(125);
        }
        if (write(events, &status, sizeof status) != sizeof status) _exit(126);
        // The end is the last event; the leader's exit then closes its end of the pipe.
        if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
        if (WIFSTOPPED(status)) {
            // Takes the terminal back while the job is stopped, as a shell does before its prompt.
            tcsetpgrp(slave, getpgrp());
            char command = 0;
            ssize_t got;
            while ((got = read(commands, &command, 1)) < 0 && errno == EINTR) {
            }
            if (got != 1) {
                // SIGKILL works on a stopped process too. Going round again reaps the job and
                // reports its end, after which the leader exits.
                kill(job, SIGKILL);  // the test has given up on it
                continue;
            }
            // The foreground is handed over before SIGCONT; the other way round, the job could
            // read the terminal from the background and be stopped again.
            if (command == 'f') tcsetpgrp(slave, job);
            // The negative id reaches the job's whole group, so processes it started go on too.
            kill(-job, SIGCONT);
        }
    }
}

}  // namespace

terminalSession::terminalSession() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty");
    }
    // Close-on-exec keeps the job's program from holding extra ends of the terminal. The leader
    // never calls exec, so its copy of the slave stays open.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave, &initialModes);
}

terminalSession::~terminalSession() {
    if (commands >= 0) close(commands);  // a leader waiting for a command ends the job
    if (leader > 0) {
        int status;
        // Takes in the events already waiting, without delay, so that `ended` is up to date. A job
        // that has ended was reaped by the leader and its id may belong to another process, so it
        // must not be killed below.
        while (!ended && readable(events, 0) && nextJobEvent(*this, status)) {
        }
        if (!ended && job > 0) kill(job, SIGKILL);
        // Reaps the leader, which exits once it has seen the job's end.
        while (waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (const int descriptor : {events, master, slave}) {
        if (descriptor >= 0) close(descriptor);
    }
}

void startJob(terminalSession& session, const std::vector<std::string>& arguments, bool foreground,
              jobStreams streams) {
    // The array is built before the fork, because allocating memory in the child is not safe when
    // the test has threads. Its pointers borrow from `arguments`, and the first one is also the
    // path given to execv.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int events[2];
    int commands[2];
    if (pipe2(events, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2");
    }
    const pid_t leader = fork();
    if (leader < 0) throw std::runtime_error("fork");
    if (leader == 0) {
        leadSession(session.slave, events[1], commands[0], argv.data(), foreground, streams);
    }
    // Keeping this write end would hide the leader's death: `events` would never come to its end.
    close(events[1]);
    close(commands[0]);
    // Stored before the wait below, so that the destructor can still clean up if that wait throws.
    session.leader = leader;
    session.events = events[0];
    session.commands = commands[1];
    if (!readable(session.events, millisecondsUntil(steadyClock::now() + patience)) ||
        read(session.events, &session.job, sizeof session.job) != sizeof session.job) {
        throw std::runtime_error("the job did not start");
    }
}

// Searches everything seen so far, so text that came before the call counts and returns at once.
bool awaitOutput(terminalSession& session, std::string_view text) {
    const auto deadline = steadyClock::now() + patience;
    while (session.seen.find(text) == std::string::npos) {
        if (!readable(session.master, millisecondsUntil(deadline)) ||
            !readSome(session.master, session.seen)) {
            return false;
        }
    }
    return true;
}

std::string allOutput(terminalSession& session) {
    // Written on the slave side now, the marker comes after everything that
    // was written there before.
    constexpr char marker = '\x01';
    tcflow(session.slave, TCOON);  // even if a Ctrl-S has stopped the output
    writeAll(session.slave, std::string_view(&marker, 1));
    if (!readUntilMarker(session.master, session.seen, marker)) {
        throw std::runtime_error("the terminal's output did not come");
    }
    return session.seen;
}

bool staysQuiet(terminalSession& session, std::chrono::milliseconds span) {
    const auto deadline = steadyClock::now() + span;
    for (;;) {
        // Watches job events as well as output, so a job that stops or ends silently is not quiet
        // either. Such an event is only noticed, not read, and stays for nextJobEvent.
        pollfd ready[2] = {{session.master, POLLIN, 0}, {session.events, POLLIN, 0}};
        const int got = poll(ready, 2, millisecondsUntil(deadline));
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) return true;
        if (ready[0].revents != 0) readSome(session.master, session.seen);
        return false;
    }
}

void type(terminalSession& session, std::string_view keys) { writeAll(session.master, keys); }

// Waits for the terminal's echo, which shows that the keys have arrived, then cuts `seen` back to
// its former length so that later checks do not meet the echo. It needs echo on and keys that are
// echoed as typed.
bool typeAhead(terminalSession& session, std::string_view keys) {
    const std::size_t before = session.seen.size();
    type(session, keys);
    const bool echoed = awaitOutput(session, keys);
    session.seen.resize(before);
    return echoed;
}

// `status` is a raw wait status, to be read with the WIF macros. After the job's end it returns
// false at once instead of waiting out `patience`.
bool nextJobEvent(terminalSession& session, int& status) {
    if (session.ended ||
        !readable(session.events, millisecondsUntil(steadyClock::now() + patience)) ||
        read(session.events, &status, sizeof status) != sizeof status) {
        return false;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) session.ended = true;
    return true;
}

// The leader reads a command only after a stop, so call this once nextJobEvent has reported one; a
// byte sent sooner would lie in the pipe and answer the next stop.
void continueJob(terminalSession& session, bool foreground) {
    const char command = foreground ? 'f' : 'b';
    if (write(session.commands, &command, 1) != 1) throw std::runtime_error("the leader is gone");
}

struct termios terminalModes(const terminalSession& session) {
    struct termios modes {};
    if (tcgetattr(session.slave, &modes) != 0) throw std::runtime_error("tcgetattr");
    return modes;
}

bool takesSingleKeys(const struct termios& modes) {
    // All four must be off: no echo, no waiting for a full line, Ctrl-C and Ctrl-S delivered as
    // plain bytes.
    return (modes.c_lflag & (ECHO | ICANON | ISIG)) == 0 && (modes.c_iflag & IXON) == 0;
}

bool awaitSingleKeyModes(const terminalSession& session) {
    const auto deadline = steadyClock::now() + patience;
    while (!takesSingleKeys(terminalModes(session))) {
        if (steadyClock::now() > deadline) return false;
        // Nothing signals a change of modes, so they are polled every millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

namespace {

void nameFlag(std::string& named, tcflag_t set, const char* name) {
    // A cleared flag gets a minus, so echo off and icanon on give " -echo icanon".
    named += set != 0 ? " " : " -";
    named += name;
}

}  // namespace

std::string describeModes(const struct termios& modes) {
    std::string named;
    nameFlag(named, modes.c_lflag & ECHO, "echo");
    nameFlag(named, modes.c_lflag & ICANON, "icanon");
    nameFlag(named, modes.c_lflag & ISIG, "isig");
    nameFlag(named, modes.c_lflag & IEXTEN, "iexten");
    nameFlag(named, modes.c_iflag & IXON, "ixon");
    char rest[120];
    std::snprintf(rest, sizeof rest, " min=%d time=%d (iflag %#lo lflag %#lo)", modes.c_cc[VMIN],
                  modes.c_cc[VTIME], static_cast<unsigned long>(modes.c_iflag),
                  static_cast<unsigned long>(modes.c_lflag));
    return named + rest;
}

// Returns what was typed and not read by the job. The terminal stays in raw mode afterwards, so
// modes to be checked must be fetched before.
std::string leftInput(terminalSession& session) {
    struct termios modes = terminalModes(session);
    // Raw mode lets the marker through without a line end, and with echo off it does not show up
    // on the master side.
    cfmakeraw(&modes);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    // TCSANOW keeps the pending input; a flushing change would throw away the very bytes to be
    // returned.
    tcsetattr(session.slave, TCSANOW, &modes);
    // Typed now, the marker comes after everything typed before.
    constexpr char marker = '\x01';
    type(session, std::string_view(&marker, 1));
    std::string left;
    if (!readUntilMarker(session.slave, left, marker)) {
        throw std::runtime_error("the terminal's input did not come");
    }
    return left;
}

std::string onTerminal(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // The terminal's output processing puts a carriage return before each line feed, so "a\n"
        // is seen as "a\r\n".
        if (c == '\n') shown += '\r';
        shown += c;
    }
    return shown;
}
