// terminalSession: a program run on a pseudo-terminal of its own, the way a
// shell with job control runs a job, for the tests of what objcheck does
// with a terminal. POSIX only.
//
// A session leader (the shell's part) starts the job in a process group of
// its own, in the terminal's foreground or not, and reports every change of
// the job's state (stopped, continued, ended). After a stop it takes the
// terminal back, as a shell does, and continues the job where the test says:
// in the foreground or in the background. The test keeps the terminal's
// slave side open, so that its modes and what is left of its input can be
// read once the job has ended. Every wait gives up after `patience`: a job
// that does not do what is awaited fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

constexpr std::chrono::seconds patience{10};

struct terminalSession {
    int master = -1;
    int slave = -1;
    struct termios initialModes {};  // as the terminal was made
    pid_t leader = -1;
    pid_t job = -1;
    int events = -1;     // from the leader: the job's wait statuses
    int commands = -1;   // to the leader: where to continue the stopped job
    bool ended = false;  // the job's end has been reported
    std::string seen;    // everything the terminal has shown so far

    terminalSession();
    ~terminalSession();  // kills a job that has not ended
    terminalSession(const terminalSession&) = delete;
    terminalSession& operator=(const terminalSession&) = delete;
};

// Where the job's standard streams go instead of the terminal (-1: the
// terminal itself).
struct jobStreams {
    int input = -1;
    int output = -1;
    int error = -1;
};

// Starts `arguments` (the first one the program's path) as the session's job.
void startJob(terminalSession& session, const std::vector<std::string>& arguments, bool foreground,
              jobStreams streams = {});

// Reads what the terminal shows until `text` is among it.
bool awaitOutput(terminalSession& session, std::string_view text);

// Everything the terminal has shown, up to the moment of the call: the job's
// writes are all in, even those still on their way through the terminal.
std::string allOutput(terminalSession& session);

// Whether the terminal shows nothing and the job's state stays as it is for
// all of `span`.
bool staysQuiet(terminalSession& session, std::chrono::milliseconds span);

// Keys typed on the terminal, all at once.
void type(terminalSession& session, std::string_view keys);

// Keys typed before the job comes, once the terminal has taken them (and
// echoed them: the echo is not kept in `seen`).
bool typeAhead(terminalSession& session, std::string_view keys);

// The next change of the job's state, as a wait status.
bool nextJobEvent(terminalSession& session, int& status);

// Continues the stopped job, in the terminal's foreground or in the
// background.
void continueJob(terminalSession& session, bool foreground);

struct termios terminalModes(const terminalSession& session);

// Whether the terminal takes single keys without echo, signal keys or flow
// control, as the pause sets it.
bool takesSingleKeys(const struct termios& modes);

bool awaitSingleKeyModes(const terminalSession& session);

// The modes that matter to a person at the terminal, named, for comparing.
std::string describeModes(const struct termios& modes);

// Once the job has ended: what is left in the terminal's input for whatever
// reads it next, the shell. Leaves the terminal raw.
std::string leftInput(terminalSession& session);

// `text` as a terminal shows a program's writes: each "\n" as "\r\n".
std::string onTerminal(std::string_view text);
