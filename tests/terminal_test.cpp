// The pause at the end of a run as a person at a terminal meets it: the real
// executable on a pseudo-terminal of its own, its keys typed and its screen
// read on the other side, its state seen as a shell with job control sees
// it. POSIX only.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emulator.h"
#include "fifoFeed.h"
#include "reports.h"
#include "runProgram.h"
#include "terminalSession.h"

namespace {

// Carries no line end of its own: on the terminal the cursor stays behind it while the pause
// waits, so a "\r\n" after it in an expectation means that the pause is over.
const std::string prompt = "Nacisnij dowolny klawisz, aby kontynuowac . . .";
const std::string cubePath = SAMPLES_DIR "/cube.obj";

// Six valid faces, then the seventh refused for its index, then an empty line. The text has plain
// "\n" ends, as a file or pipe receives them; comparisons with a terminal pass it through
// onTerminal first.
std::string cubeReports() {
    std::string reports;
    for (int i = 1; i <= 6; ++i) reports += valid(i, 4);
    return reports + invalid(7, "9") + "\n";
}

// What the terminal shows of a run on the cube until the pause waits.
std::string cubeUntilThePause() { return onTerminal(cubeReports()) + prompt; }

// Starts objcheck on the cube in the foreground and awaits its pause.
::testing::AssertionResult startPausedOnTheCube(terminalSession& session) {
    startJob(session, {OBJCHECK_PATH, cubePath}, true);
    if (!awaitOutput(session, cubeUntilThePause())) {
        return ::testing::AssertionFailure() << "no prompt, the terminal shows: " << session.seen;
    }
    // Looked at once, without waiting: with the prompt on the screen the modes have to be in place
    // already. A key typed before that could be echoed, and Ctrl-C would raise a signal instead of
    // being read.
    if (!takesSingleKeys(terminalModes(session))) {
        return ::testing::AssertionFailure()
               << "the pause has not set the terminal: " << describeModes(terminalModes(session));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult endsWithStatus(terminalSession& session, int expected) {
    // If no event comes in time, the failure message shows this 0 or the status of the last
    // continuation.
    int status = 0;
    while (nextJobEvent(session, status)) {
        // A job continued after a stop reports that first, and a caller may not have read it, so
        // it is passed over here.
        if (WIFCONTINUED(status)) continue;
        if (WIFEXITED(status) && WEXITSTATUS(status) == expected) {
            return ::testing::AssertionSuccess();
        }
        // A stop, a death by signal or another exit status fails at once, without waiting for
        // further events.
        break;
    }
    return ::testing::AssertionFailure() << "wait status " << status << ", after: " << session.seen;
}

// To be called before leftInput, which makes the terminal raw. Comparing the descriptions lets a
// failure name the modes that differ.
void expectModesAsAtTheStart(const terminalSession& session) {
    EXPECT_EQ(describeModes(terminalModes(session)), describeModes(session.initialModes));
}

struct keyCase {
    const char* name;
    std::string bytes;
};

TEST(pause, EveryKeyEndsItAndLeavesNothingForTheShell) {
    // Keys of several bytes are here because a pause that read one byte would leave the rest, such
    // as "[A" of the arrow, to the shell. The control keys have to arrive as plain bytes: the run
    // must end with status 0, not by a signal or a stop.
    const keyCase cases[] = {
        {"letter", "x"},
        {"Enter", "\r"},
        {"Escape", "\x1b"},
        {"arrow up", "\x1b[A"},
        {"F5", "\x1b[15~"},
        {"Alt-x", "\x1bx"},
        {"Polish letter in UTF-8", "\xc4\x85"},
        {"euro sign in UTF-8", "\xe2\x82\xac"},
        {"Ctrl-C", "\x03"},
        {"Ctrl-\\", "\x1c"},
        {"Ctrl-Z", "\x1a"},
        {"Ctrl-D", "\x04"},
        {"Ctrl-S", "\x13"},
        {"Ctrl-Q", "\x11"},
        {"Ctrl-V", "\x16"},
    };
    for (const keyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal for each key, so that no modes or input carry over from the case before.
        terminalSession session;
        ASSERT_TRUE(startPausedOnTheCube(session));
        type(session, c.bytes);
        ASSERT_TRUE(awaitOutput(session, cubeUntilThePause() + "\r\n")) << session.seen;
        ASSERT_TRUE(endsWithStatus(session, 0));
        // Equality over the whole output also catches an echoed key or extra bytes, which the
        // search in awaitOutput would let through.
        EXPECT_EQ(allOutput(session), cubeUntilThePause() + "\r\n");
        expectModesAsAtTheStart(session);
        EXPECT_EQ(leftInput(session), "");
    }
}

TEST(pause, KeysTypedWhileTheModelIsCheckedDoNotAnswerIt) {
    terminalSession session;
    fifoFeed feed;
    // The first face's report shows that the run is under way, while the second face is held back
    // until tellToGoOn. That fixes the place of the echoed "abc": between the two reports.
    feed.head = "v 0 0 0\nf 1\n";
    feed.rest = "f 1\n";
    feed.pause = patience;
    startFeed(feed, "typeAhead.fifo");
    startJob(session, {OBJCHECK_PATH, feed.path}, true);
    ASSERT_TRUE(awaitOutput(session, onTerminal(valid(1, 1)))) << session.seen;
    // Typed, and echoed by the terminal, while the model is still read.
    type(session, "abc");
    ASSERT_TRUE(awaitOutput(session, onTerminal(valid(1, 1)) + "abc")) << session.seen;
    tellToGoOn(feed);
    const std::string untilThePause =
        onTerminal(valid(1, 1)) + "abc" + onTerminal(valid(2, 1) + "\n") + prompt;
    ASSERT_TRUE(awaitOutput(session, untilThePause)) << session.seen;
    EXPECT_TRUE(staysQuiet(session, std::chrono::milliseconds(300)))
        << "the keys typed before the prompt answered it: " << session.seen;
    // The answering key must come after the pause has set the terminal, or it could be echoed or
    // count among the keys typed too early.
    ASSERT_TRUE(awaitSingleKeyModes(session));
    type(session, "k");
    ASSERT_TRUE(awaitOutput(session, untilThePause + "\r\n")) << session.seen;
    ASSERT_TRUE(endsWithStatus(session, 0));
    EXPECT_EQ(allOutput(session), untilThePause + "\r\n");
    expectModesAsAtTheStart(session);
    // Neither the answering "k" nor the early "abc" may reach the shell.
    EXPECT_EQ(leftInput(session), "");
}

// Signals whose default action dumps core as it ends the process.
bool dumpsCore(int signalNumber) {
    // Has to name each core-dumping signal that the next test sends; under qemu one left out would
    // be compared with output that includes qemu's own message.
    for (const int number : {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGXCPU, SIGSYS, SIGTRAP}) {
        if (number == signalNumber) return true;
    }
    return false;
}

TEST(pause, SignalThatEndsTheProcessGivesTheTerminalBackFirst) {
    // SIGRTMIN and SIGRTMAX may be values known only at run time, so this table is const and not
    // constexpr.
    const int signals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,   SIGUSR1,      SIGUSR2,
                           SIGALRM, SIGABRT, SIGSEGV, SIGBUS,   SIGXCPU,      SIGVTALRM,
                           SIGPROF, SIGSYS,  SIGTRAP, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    for (const int signalNumber : signals) {
        SCOPED_TRACE(strsignal(signalNumber));
        // qemu writes "qemu: uncaught target signal ..." on the terminal as
        // such a signal ends the program: the output is then qemu's too.
        if (!emulator.empty() && dumpsCore(signalNumber)) continue;
        // qemu keeps the host's last real-time signals for itself, so the
        // target's SIGRTMAX cannot be sent at all.
        if (!emulator.empty() && signalNumber == SIGRTMAX) continue;
        terminalSession session;
        ASSERT_TRUE(startPausedOnTheCube(session));
        ASSERT_EQ(kill(session.job, signalNumber), 0);
        int status = 0;
        ASSERT_TRUE(nextJobEvent(session, status));
        // Giving the terminal back must not hide the cause of death: the shell has to see the
        // signal itself, not an ordinary exit with some status.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
            << "wait status " << status;
        expectModesAsAtTheStart(session);
        // No "\r\n" follows the prompt here, unlike after a key.
        EXPECT_EQ(allOutput(session), cubeUntilThePause());
    }
}

TEST(pause, SignalTheProgramIgnoresEndsNothing) {
    // SIGPIPE is ignored for the sake of a closed output pipe; SIGWINCH and
    // SIGCHLD are ignored unless handled.
    for (const int signalNumber : {SIGPIPE, SIGWINCH, SIGCHLD, SIGURG}) {
        SCOPED_TRACE(strsignal(signalNumber));
        terminalSession session;
        ASSERT_TRUE(startPausedOnTheCube(session));
        ASSERT_EQ(kill(session.job, signalNumber), 0);
        // Covers both the screen and the job's state, so a stray line end fails as surely as an
        // exit or a stop.
        EXPECT_TRUE(staysQuiet(session, std::chrono::milliseconds(100))) << session.seen;
        EXPECT_TRUE(takesSingleKeys(terminalModes(session)));
        type(session, "k");
        ASSERT_TRUE(endsWithStatus(session, 0));
        EXPECT_EQ(allOutput(session), cubeUntilThePause() + "\r\n");
        expectModesAsAtTheStart(session);
    }
}

struct stopCase {
    int signalNumber;
    bool caught;  // SIGSTOP is not: the terminal stays as the pause set it
};

TEST(pause, StopGivesTheTerminalBackAndContinuingTakesItAgain) {
    const stopCase cases[] = {{SIGTSTP, true}, {SIGTTIN, true}, {SIGTTOU, true}, {SIGSTOP, false}};
    for (const stopCase& c : cases) {
        SCOPED_TRACE(strsignal(c.signalNumber));
        terminalSession session;
        ASSERT_TRUE(startPausedOnTheCube(session));
        ASSERT_EQ(kill(session.job, c.signalNumber), 0);
        int status = 0;
        ASSERT_TRUE(nextJobEvent(session, status));
        ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == c.signalNumber)
            << "wait status " << status;
        // SIGSTOP cannot be caught, so the program has no chance to restore the modes before it
        // stops.
        if (c.caught) expectModesAsAtTheStart(session);
        continueJob(session, true);
        ASSERT_TRUE(nextJobEvent(session, status));
        EXPECT_TRUE(WIFCONTINUED(status)) << "wait status " << status;
        // The continuation can be reported before the program has run far enough to set the
        // terminal again, so the modes are awaited, not looked at once.
        ASSERT_TRUE(awaitSingleKeyModes(session))
            << describeModes(terminalModes(session)) << ", shown: " << session.seen;
        EXPECT_TRUE(staysQuiet(session, std::chrono::milliseconds(100)))
            << "it did not wait for a key: " << session.seen;
        type(session, "\x1b[B");
        ASSERT_TRUE(endsWithStatus(session, 0));
        // The prompt stands here once: being stopped and continued must not print it again.
        EXPECT_EQ(allOutput(session), cubeUntilThePause() + "\r\n");
        expectModesAsAtTheStart(session);
        EXPECT_EQ(leftInput(session), "");
    }
}

TEST(pause, ContinuedInTheBackgroundItEndsWithoutAKey) {
    terminalSession session;
    ASSERT_TRUE(startPausedOnTheCube(session));
    ASSERT_EQ(kill(session.job, SIGTSTP), 0);
    int status = 0;
    ASSERT_TRUE(nextJobEvent(session, status));
    ASSERT_TRUE(WIFSTOPPED(status)) << "wait status " << status;
    // Typed for the shell, which has the terminal again.
    ASSERT_TRUE(typeAhead(session, "ls"));
    continueJob(session, false);
    // Two events are due, the continuation and then the exit; endsWithStatus skips the first.
    ASSERT_TRUE(endsWithStatus(session, 0));
    EXPECT_EQ(allOutput(session), cubeUntilThePause() + "\r\n");
    expectModesAsAtTheStart(session);
    // Ending without a key must also leave the input alone: discarding it on the way out would
    // lose what was typed for the shell.
    EXPECT_EQ(leftInput(session), "ls");
}

TEST(pause, StartedInTheBackgroundItLeavesTheTerminalAloneAndDoesNotWait) {
    terminalSession session;
    ASSERT_TRUE(typeAhead(session, "ls"));
    startJob(session, {OBJCHECK_PATH, cubePath}, false);
    // Setting the terminal, or reading it, would have stopped the job.
    ASSERT_TRUE(endsWithStatus(session, 0));
    // The prompt and its line end are still written in the background; just the wait for a key is
    // left out.
    EXPECT_EQ(allOutput(session), cubeUntilThePause() + "\r\n");
    expectModesAsAtTheStart(session);
    EXPECT_EQ(leftInput(session), "ls");
}

enum class elsewhere { file, pipe, otherTerminal };

TEST(pause, OutputAwayFromTheTerminalEndsTheRunWithoutReadingIt) {
    for (const elsewhere output : {elsewhere::file, elsewhere::pipe, elsewhere::otherTerminal}) {
        SCOPED_TRACE(static_cast<int>(output));
        terminalSession session;
        terminalSession other;  // only its terminal
        ASSERT_TRUE(typeAhead(session, "ls"));
        // This descriptor belongs to `other`, whose terminal is read below, so it is not closed
        // after the start as the file's and the pipe's are.
        int descriptor = other.slave;
        int pipeEnds[2] = {-1, -1};
        const std::string reportPath = temporaryFolder() + "/report.txt";
        if (output == elsewhere::file) {
            descriptor = open(reportPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(descriptor, 0);
        } else if (output == elsewhere::pipe) {
            ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
            descriptor = pipeEnds[1];
        }
        startJob(session, {OBJCHECK_PATH, cubePath}, true, {.output = descriptor});
        // The pipe's read loop below ends when no write end is open any more. With this copy left
        // open it would block after the last byte.
        if (output != elsewhere::otherTerminal) close(descriptor);
        // The pipe is read after the job has ended, so the whole output has to fit in the pipe's
        // buffer; a longer one would block the job and fail the test here.
        ASSERT_TRUE(endsWithStatus(session, 0));
        const std::string printed = cubeReports() + prompt + "\n";
        if (output == elsewhere::otherTerminal) {
            EXPECT_EQ(allOutput(other), onTerminal(printed));
        } else {
            std::string got;
            // The file is opened anew to read from its start, as the job's writes have moved the
            // offset of the first descriptor.
            const int readEnd = output == elsewhere::pipe
                                    ? pipeEnds[0]
                                    : open(reportPath.c_str(), O_RDONLY | O_CLOEXEC);
            char block[4096];
            ssize_t length;
            while ((length = read(readEnd, block, sizeof block)) > 0) {
                got.append(block, static_cast<std::size_t>(length));
            }
            close(readEnd);
            EXPECT_EQ(got, printed);
        }
        EXPECT_EQ(allOutput(session), "");
        expectModesAsAtTheStart(session);
        EXPECT_EQ(leftInput(session), "ls");
    }
}

TEST(pause, InputThatIsNoTerminalIsNotReadAtAll) {
    for (const bool fromPipe : {true, false}) {
        SCOPED_TRACE(fromPipe ? "pipe" : "file");
        terminalSession session;
        int input;
        int pipeEnds[2] = {-1, -1};
        if (fromPipe) {
            ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
            ASSERT_EQ(write(pipeEnds[1], "abc", 3), 3);
            input = pipeEnds[0];
        } else {
            input = open(writeTemporaryFile("keys.txt", "abc").c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(input, 0);
        }
        // Output stays on the terminal, so the input alone decides that there is no wait.
        startJob(session, {OBJCHECK_PATH, cubePath}, true, {.input = input});
        ASSERT_TRUE(endsWithStatus(session, 0));
        EXPECT_EQ(allOutput(session), cubeUntilThePause() + "\r\n");
        if (fromPipe) {
            // Closed before the read: had the job taken the three bytes, read would then return 0
            // and fail the check instead of blocking on an empty pipe.
            close(pipeEnds[1]);
            char left[8];
            EXPECT_EQ(read(input, left, sizeof left), 3);
        } else {
            // Moving by 0 just reports the offset; a job that had read "abc" would have left it at
            // 3.
            EXPECT_EQ(lseek(input, 0, SEEK_CUR), 0);  // the offset the job shared
        }
        close(input);
        expectModesAsAtTheStart(session);
    }
}

}  // namespace
