// The Windows executable with standard handles other than the usual test
// run's: output to a file, to NUL, to a full disk and to a pipe that its
// reader closes; input that is no console, so that no pause may wait on it;
// and the command interpreter of the pause, started late or with no room
// left for its prompt. Windows only, output compared byte for byte. Where a
// console is needed, the tests are in windowsConsole_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

enum class pauseStart { early, late };

const char* startName(pauseStart start) {
    return start == pauseStart::early ? "interpreter started with the run"
                                      : "interpreter started at the end";
}

// Checks a model of one polygon that comes through a pipe, so that the run
// still checks until the test has written it; its pause started as `start`
// says. Input from NUL, standard error read by the test, standard output on
// `output` or, where that is null, on a pipe that the test reads.
finishedRun checkPipedModel(pauseStart start, HANDLE output,
                            const environmentChanges& changes = {}) {
    modelPipe model;
    makeModelPipe(model);
    testPipe outputPipe;
    if (output == nullptr) {
        makePipe(outputPipe, inheritedEnd::writeEnd);
        output = outputPipe.writeEnd.handle;
    }
    testPipe error;
    makePipe(error, inheritedEnd::writeEnd);
    ownedHandle input(openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
    startedProgram started;
    startProgram(started, OBJCHECK_PATH, {model.path}, input.handle, output, error.writeEnd.handle,
                 changes);
    outputPipe.writeEnd.close();
    error.writeEnd.close();
    const bool reading = waitForReader(model);
    EXPECT_TRUE(reading) << "the model was never opened";
    if (reading) {
        if (start == pauseStart::late) {
            EXPECT_TRUE(endEarlyInterpreter(started)) << "no interpreter waited for the pause";
        }
        EXPECT_TRUE(writeModel(model, "v 0 0 0\nf 1\n"));
    }
    model.server.close();
    return finishProgram(started, outputPipe.readEnd.handle, error.readEnd.handle, hangLimit);
}

TEST(pause, IsTheSystemsOwnInterpreterWhateverTheEnvironmentNames) {
    // COMSPEC names the interpreter that the C runtime's system() runs: a
    // user's other shell, or one that is gone. Neither may run, nor its text
    // land in the output; the prompt is the system interpreter's all the
    // same, also when it is started late. The other program here is one
    // that every system has and that says something, whatever it is given:
    // hostname, which refuses to take its arguments for a new name.
    char system[3 * MAX_PATH];
    wchar_t wideSystem[MAX_PATH];
    const UINT length = GetSystemDirectoryW(wideSystem, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    ASSERT_GT(
        WideCharToMultiByte(CP_UTF8, 0, wideSystem, -1, system, sizeof system, nullptr, nullptr),
        0);
    const std::string otherProgram = std::string(system) + "\\hostname.exe";
    ASSERT_NE(GetFileAttributesW(widen(otherProgram).c_str()), INVALID_FILE_ATTRIBUTES);
    const std::string missing = temporaryFolder() + "\\missing.exe";
    for (const pauseStart start : {pauseStart::early, pauseStart::late}) {
        for (const std::string& comspec : {otherProgram, missing}) {
            SCOPED_TRACE(std::string(startName(start)) + ", COMSPEC " + comspec);
            const finishedRun run = checkPipedModel(start, nullptr, {{"COMSPEC", comspec}});
            ASSERT_TRUE(run.ended);
            EXPECT_EQ(run.output, asPrinted(valid(1, 1) + "\n") + pausePrompt);
            EXPECT_EQ(run.exitStatus, 0);
            EXPECT_EQ(run.error, "");
        }
    }
}

// Whether this is Wine, where files are Linux's.
bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Whether one byte can be written to `file` at `offset`.
bool writesAt(HANDLE file, long long offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD written = 0;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
           WriteFile(file, "x", 1, &written, nullptr) && written == 1;
}

// The offset at which every write to `file` fails: Linux's largest file on
// its file system (16 TiB - 4 KiB on ext4), reached in a file full of holes
// without using the room. 0 where there is none. The file is empty again
// afterwards.
long long fileSizeLimit(HANDLE file) {
    long long writable = 0;
    long long refused = LLONG_MAX;
    if (!writesAt(file, writable) || writesAt(file, refused)) return 0;
    while (refused - writable > 1) {
        const long long middle = writable + (refused - writable) / 2;
        (writesAt(file, middle) ? writable : refused) = middle;
    }
    LARGE_INTEGER start{};
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    return refused;
}

TEST(pause, PromptWithNoRoomLeftFailsTheRunWithStatusOne) {
    // Every report fits in the file, but no byte more: the interpreter
    // cannot write its prompt, and does not say so. The run ends as one on
    // a full disk does, whichever way its interpreter was started, and
    // unlike one with room for the prompt. The room ends where Linux's
    // largest file does, under Wine; on Windows a file so far out would
    // fill the disk first.
    if (!underWine()) GTEST_SKIP() << "not under Wine: no file size limit to reach";
    const std::wstring path = widen(temporaryFolder() + "/limit.txt");
    long long limit = 0;
    {
        ownedHandle probe(openInheritable(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS));
        limit = fileSizeLimit(probe.handle);
    }
    if (limit == 0) GTEST_SKIP() << "no file size limit found here";
    const std::string reports = asPrinted(valid(1, 1) + "\n");
    for (const pauseStart start : {pauseStart::early, pauseStart::late}) {
        for (const bool room : {false, true}) {
            SCOPED_TRACE(std::string(startName(start)) + (room ? ", room" : ", no room"));
            ownedHandle output(openInheritable(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS));
            LARGE_INTEGER at;
            at.QuadPart = room ? 0 : limit - static_cast<long long>(reports.size());
            ASSERT_TRUE(SetFilePointerEx(output.handle, at, nullptr, FILE_BEGIN));
            const finishedRun run = checkPipedModel(start, output.handle);
            ASSERT_TRUE(run.ended);
            // Nothing can be read past the limit, and near the largest offset
            // not even asked for.
            std::string written(room ? reports.size() + pausePrompt.size() + 1 : reports.size(),
                                '\0');
            DWORD got = 0;
            ASSERT_TRUE(SetFilePointerEx(output.handle, at, nullptr, FILE_BEGIN));
            ASSERT_TRUE(ReadFile(output.handle, written.data(), static_cast<DWORD>(written.size()),
                                 &got, nullptr));
            written.resize(got);
            if (room) {
                EXPECT_EQ(written, reports + pausePrompt);
                EXPECT_EQ(run.exitStatus, 0);
                EXPECT_EQ(run.error, "");
            } else {
                EXPECT_EQ(written, reports);
                LARGE_INTEGER size{};
                EXPECT_TRUE(GetFileSizeEx(output.handle, &size));
                EXPECT_EQ(size.QuadPart, limit);
                EXPECT_EQ(run.exitStatus, 1);
                // One line, its reason Wine's error for a write beyond the end.
                EXPECT_EQ(run.error.rfind("Nie mozna zapisac raportu: ", 0), 0u) << run.error;
                EXPECT_EQ(run.error.find("\r\n"), run.error.size() - 2) << run.error;
            }
        }
    }
}

}  // namespace
