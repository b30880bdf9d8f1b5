// startProgram_windows: starting a program with the standard handles a test
// chooses (a file, NUL, a device, a pipe it reads or closes, the console),
// for the end-to-end tests that only Windows has. A program that outlives
// its time limit is ended with everything it started, so that a hang fails
// its test instead of stopping the suite.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct ownedHandle {
    HANDLE handle = nullptr;
    ownedHandle() = default;
    explicit ownedHandle(HANDLE owned) : handle(owned) {}
    ownedHandle(const ownedHandle&) = delete;
    ownedHandle& operator=(const ownedHandle&) = delete;
    ~ownedHandle() { close(); }
    void close() {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = nullptr;
    }
};

std::wstring widen(const std::string& utf8);

// Opens `path` with a handle that a started program inherits. Throws when
// it cannot.
HANDLE openInheritable(const std::wstring& path, DWORD access, DWORD creation);

// A pipe of which the started program inherits one end.
struct testPipe {
    ownedHandle readEnd;
    ownedHandle writeEnd;
};
enum class inheritedEnd { readEnd, writeEnd };
void makePipe(testPipe& pipe, inheritedEnd inherited);

// A started program, in a job with whatever it starts itself.
struct startedProgram {
    ownedHandle process;
    ownedHandle job;
};

// Variables (name, value) that a started program's environment holds in
// place of the test's own ones of those names, whatever their case.
using environmentChanges = std::vector<std::pair<std::string, std::string>>;

// Starts `program` with `arguments` on these standard handles, in the test's
// environment but for `changes`. Throws when it cannot be started.
void startProgram(startedProgram& started, const std::string& program,
                  const std::vector<std::string>& arguments, HANDLE input, HANDLE output,
                  HANDLE error, const environmentChanges& changes = {});

struct finishedRun {
    std::string output;  // what came through the output pipe, when there was one
    std::string error;   // the same of standard error
    int exitStatus = -1;
    bool ended = false;  // false: it was still running at its time limit
};

// Reads the given pipes (null: none) until the program has ended, for at
// most `limitMilliseconds`; then ends whatever is left of it. The pipes'
// write ends must be the program's only.
finishedRun finishProgram(startedProgram& started, HANDLE outputRead, HANDLE errorRead,
                          DWORD limitMilliseconds);

// Long enough for any run on a loaded machine, short enough that a hang
// fails its test well within CTest's own limit.
constexpr DWORD hangLimit = 60000;

// Ends the command interpreter that objcheck starts with the run for its
// pause, while the run still checks: the line that starts the pause can then
// not be given, and the pause is started at the end. False when there was no
// one interpreter to end.
bool endEarlyInterpreter(const startedProgram& started);

// A named pipe that a started program opens by its path, as its model file,
// and the test writes.
struct modelPipe {
    std::string path;  // UTF-8, in the device form \\.\pipe\...
    ownedHandle server;
    ownedHandle event;
};
void makeModelPipe(modelPipe& pipe);

// Waits at most hangLimit for the program to open the pipe.
bool waitForReader(modelPipe& pipe);

// Writes all of `bytes`, waiting at most hangLimit; false when the reader
// has closed the pipe, or the time is up.
bool writeModel(modelPipe& pipe, const std::string& bytes);
