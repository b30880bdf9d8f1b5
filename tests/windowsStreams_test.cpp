// The Windows executable with standard handles other than the usual test
// run's: output to a file, to NUL, to a full disk and to a pipe that its
// reader closes; input that is no console, so that no pause may wait on it.
// Windows only, output compared byte for byte. Where a console is needed,
// the tests are in windowsConsole_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reports.h"
#include "runProgram.h"
#include "startProgram_windows.h"

namespace {

const std::string pausePrompt = pauseOutput();

// Enough reports for several output blocks.
struct manyReports {
    std::string model = "v 0 0 0\n";
    std::string reports;
    manyReports() {
        for (int i = 1; i <= 20000; ++i) {
            model += i % 100 == 0 ? "f 1 2\n" : "f 1\n";
            reports += i % 100 == 0 ? invalid(i, "2") : valid(i, 1);
        }
    }
};

// Checks `path` with standard output on `output`, its error read by the
// test and input from NUL.
finishedRun checkWithOutput(const std::string& path, HANDLE output) {
    testPipe error;
    makePipe(error, inheritedEnd::writeEnd);
    ownedHandle input(openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
    startedProgram started;
    startProgram(started, OBJCHECK_PATH, {path}, input.handle, output, error.writeEnd.handle);
    error.writeEnd.close();
    return finishProgram(started, nullptr, error.readEnd.handle, hangLimit);
}

TEST(output, FileAndNulTakeEveryReport) {
    // Line ends are CRLF, made by the program itself; on POSIX they are LF.
    const manyReports many;
    const std::string model = writeTemporaryFile("many.obj", many.model);
    const std::string reportPath = temporaryFolder() + "/raport.txt";
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile ? "file" : "NUL");
        ownedHandle output(toFile ? openInheritable(widen(reportPath), GENERIC_WRITE, CREATE_ALWAYS)
                                  : openInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING));
        const finishedRun run = checkWithOutput(model, output.handle);
        output.close();
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.error, "");
        if (toFile) {
            std::ifstream written(std::filesystem::path(widen(reportPath)), std::ios::binary);
            const std::string report{std::istreambuf_iterator<char>(written),
                                     std::istreambuf_iterator<char>()};
            EXPECT_TRUE(report == asPrinted(many.reports + "\n") + pausePrompt)
                << report.size() << " bytes";
        }
    }
}

TEST(output, FullDiskEndsTheRunWithTheReasonAndStatusOne) {
    // Wine reaches Linux's /dev/full as Z:\dev\full, where every write fails
    // with ERROR_DISK_FULL; Windows has no such device. On POSIX the same
    // failure is ENOSPC, with the same message.
    const HANDLE device =
        CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device here (not under Wine)";
    CloseHandle(device);
    ownedHandle output(openInheritable(L"Z:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING));
    const manyReports many;
    const finishedRun run =
        checkWithOutput(writeTemporaryFile("full.obj", many.model), output.handle);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.error, "Nie mozna zapisac raportu: brak miejsca na dysku\r\n");
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(output, ClosedPipeEndsTheRunQuietlyAndStopsTheReading) {
    // The reader closes the pipe after three reports, while the model still
    // comes through a pipe of its own: the program stops reading it and ends
    // with status 0, nothing on standard error and no pause. On Windows the
    // failed write gives ERROR_NO_DATA (under Wine the first one
    // ERROR_BROKEN_PIPE); on POSIX it is EPIPE, with SIGPIPE ignored.
    modelPipe model;
    makeModelPipe(model);
    testPipe output;
    makePipe(output, inheritedEnd::writeEnd);
    testPipe error;
    makePipe(error, inheritedEnd::writeEnd);
    ownedHandle input(openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
    startedProgram started;
    startProgram(started, OBJCHECK_PATH, {model.path}, input.handle, output.writeEnd.handle,
                 error.writeEnd.handle);
    output.writeEnd.close();
    error.writeEnd.close();
    ASSERT_TRUE(waitForReader(model));
    ASSERT_TRUE(writeModel(model, "v 0 0 0\n"));
    std::string chunk;
    for (int i = 0; i < 1000; ++i) chunk += "f 1\n";
    std::string received;
    std::size_t written = 0;
    const std::size_t cap = 10000000;  // far beyond what two output blocks report
    bool stopped = false;
    while (written < cap) {
        if (!writeModel(model, chunk)) {
            stopped = true;
            break;
        }
        written += chunk.size();
        if (output.readEnd.handle != nullptr) {
            DWORD available = 0;
            PeekNamedPipe(output.readEnd.handle, nullptr, 0, nullptr, &available, nullptr);
            std::string block(std::min<DWORD>(available, 4096), '\0');
            DWORD got = 0;
            if (!block.empty() && ReadFile(output.readEnd.handle, block.data(),
                                           static_cast<DWORD>(block.size()), &got, nullptr)) {
                received.append(block, 0, got);
            }
            std::size_t lines = 0;
            for (std::size_t at = 0; (at = received.find("\r\n", at)) != std::string::npos;
                 at += 2) {
                ++lines;
            }
            if (lines >= 3) output.readEnd.close();
        }
    }
    model.server.close();
    const finishedRun run = finishProgram(started, nullptr, error.readEnd.handle, hangLimit);
    EXPECT_EQ(received.substr(0, 3 * valid(1, 1).size() + 3),
              asPrinted(valid(1, 1) + valid(2, 1) + valid(3, 1)));
    EXPECT_EQ(output.readEnd.handle, nullptr) << "fewer than three reports came";
    EXPECT_TRUE(stopped) << "the program read on after its output was gone";
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.error, "");
}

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
