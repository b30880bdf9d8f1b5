// The Windows executable with standard handles other than the usual test
// run's: input that is no console, so that no pause may wait on it. Windows
// only, output compared byte for byte. Where a console is needed, the tests
// are in windowsConsole_test.cpp.

#include <gtest/gtest.h>

#include <string>

#include "reports.h"
#include "runProgram.h"
#include "startProgram_windows.h"

namespace {

const std::string pausePrompt = pauseOutput();

TEST(pause, InputThatIsNoConsoleIsNeverWaitedFor) {
    // A pipe that stays open with nothing in it: a pause reading it would
    // wait for as long as the pipe is open. On POSIX the pause reads one
    // byte of such input; on Windows it does not read it at all.
    const std::string model = writeTemporaryFile("pipe-input.obj", "v 0 0 0\nf 1 2\n");
    testPipe input;
    makePipe(input, inheritedEnd::readEnd);
    testPipe output;
    makePipe(output, inheritedEnd::writeEnd);
    startedProgram started;
    startProgram(started, OBJCHECK_PATH, {model}, input.readEnd.handle, output.writeEnd.handle,
                 GetStdHandle(STD_ERROR_HANDLE));
    input.readEnd.close();
    output.writeEnd.close();
    const finishedRun run = finishProgram(started, output.readEnd.handle, nullptr, hangLimit);
    ASSERT_TRUE(run.ended) << "the pause waited on a pipe";
    EXPECT_EQ(run.output, asPrinted(invalid(1, "2") + "\n") + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
