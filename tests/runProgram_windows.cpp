/*
 * Starts programs with chosen standard handles, collects what they print and ends them, and feeds
 * a model to one through a named pipe. A run goes from makePipe or openInheritable to
 * startProgram, which puts the process in a job; the test must then close its copy of each
 * inherited write end, or reading never reaches an end. After that finishProgram polls the pipes
 * under a time limit, while runProgram simply blocks until its pipe closes. The model pipe has an
 * order of its own: makeModelPipe, then waitForReader, then writeModel, with one event shared by
 * the waits. Text is UTF-8 at the interface and is widened for the system calls.
 */
#include "runProgram.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "startProgram_windows.h"

std::wstring widen(const std::string& utf8) {
    // MultiByteToWideChar fails on a length of zero, so empty text is answered before it could be
    // taken for bad UTF-8.
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    // The first call only measures and the second fills. Since the size is passed, no terminating
    // null is counted or written.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) throw std::runtime_error("not UTF-8: " + utf8);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

namespace {

// Quoted so that the C runtime of the started program splits its command
// line back into exactly `argument`: backslashes are literal except before a
// quote, where they pair up. A plain word stays bare, as the command
// interpreter wants its switches.
void appendQuoted(std::wstring& commandLine, const std::wstring& argument) {
    // An empty argument must be quoted too, since bare it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        commandLine += argument;
        return;
    }
    commandLine += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote the pending backslashes double and one more escapes the quote, so a\"b,
        // with one backslash, is sent as "a\\\"b", with three. Before any other character they are
        // written as they were counted.
        commandLine.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        commandLine += c;
    }
    // The closing quote follows here, so trailing backslashes double as well; otherwise the last
    // one would escape that quote and the next argument would run into this one.
    commandLine.append(backslashes * 2, L'\\');
    commandLine += L'"';
}

SECURITY_ATTRIBUTES inheritable() {
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.bInheritHandle = TRUE;
    return attributes;
}

// Appends what the pipe holds now, without waiting; false once its write
// ends are all closed and it is empty.
bool takeAvailable(HANDLE readEnd, std::string& text) {
    DWORD available = 0;
    // The peek fails once the pipe is broken and drained, which is how the end is noticed. With
    // writers still there and nothing to read it succeeds with zero, and the result is true.
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) return false;
    while (available > 0) {
        char block[65536];
        DWORD got = 0;
        // Asking for no more than the peek reported keeps ReadFile from waiting, which would
        // defeat the caller's time limit.
        const DWORD wanted = available < sizeof block ? available : sizeof block;
        if (!ReadFile(readEnd, block, wanted, &got, nullptr)) return false;
        text.append(block, got);
        available -= got;
    }
    return true;
}

// The test's environment block, but for the variables of `changes`' names,
// which hold its values instead. Names are compared as Windows compares
// them, without regard to case.
std::wstring environmentWith(const environmentChanges& changes) {
    std::wstring block;
    wchar_t* const own = GetEnvironmentStringsW();
    // The block is a run of null-terminated entries closed by an empty one, so each step skips an
    // entry and its null.
    for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        // A name may start with '=' (the "=C:" of a drive's folder).
        const std::wstring variable(entry);
        // Searching from index 1 passes over a leading '=': the entry "=C:=C:\work" has the name
        // "=C:", not an empty one.
        const std::wstring name = variable.substr(0, variable.find(L'=', 1));
        const bool changed = std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
            return CompareStringOrdinal(name.c_str(), -1, widen(change.first).c_str(), -1, TRUE) ==
                   CSTR_EQUAL;
        });
        if (!changed) block += variable + L'\0';
    }
    FreeEnvironmentStringsW(own);
    // The changes go in after the old entries of the same names were left out, so a change of
    // "path" replaces "Path" and does not stand beside it.
    for (const auto& [name, value] : changes) block += widen(name) + L'=' + widen(value) + L'\0';
    // The extra null is the empty entry that closes the block.
    return block + L'\0';
}

}  // namespace

// The caller owns the returned handle and must close it.
HANDLE openInheritable(const std::wstring& path, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES attributes = inheritable();
    const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &attributes, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open a path, error " + std::to_string(GetLastError()));
    }
    return handle;
}

void makePipe(testPipe& pipe, inheritedEnd inherited) {
    SECURITY_ATTRIBUTES attributes = inheritable();
    if (!CreatePipe(&pipe.readEnd.handle, &pipe.writeEnd.handle, &attributes, 0)) {
        throw std::runtime_error("CreatePipe");
    }
    // CreatePipe gives both ends the same attributes, so both start inheritable and the test's own
    // end is taken back here. A program that inherited it would hold both ends, and closing the
    // test's end would no longer break the pipe.
    const HANDLE own =
        inherited == inheritedEnd::readEnd ? pipe.writeEnd.handle : pipe.readEnd.handle;
    SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
}

void startProgram(startedProgram& started, const std::string& program,
                  const std::vector<std::string>& arguments, HANDLE input, HANDLE output,
                  HANDLE error, const environmentChanges& changes) {
    const std::wstring application = widen(program);
    std::wstring commandLine;
    // The program's own path goes first, as the started program expects it in argv[0].
    appendQuoted(commandLine, application);
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        appendQuoted(commandLine, widen(argument));
    }
    // The job holds the program and the command interpreter of its pause,
    // so that both can be ended together.
    started.job.handle = CreateJobObjectW(nullptr, nullptr);
    if (started.job.handle == nullptr) throw std::runtime_error("CreateJobObject");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::wstring environment;
    // Without changes a null block is passed below, which makes the program inherit the test's
    // environment as it is.
    if (!changes.empty()) environment = environmentWith(changes);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable buffer. Inheritance must
    // be on for the three standard handles to reach the program.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                        changes.empty() ? nullptr : environment.data(), nullptr, &startup,
                        &process)) {
        throw std::runtime_error("cannot run " + program);
    }
    started.process.handle = process.hProcess;
    // The program is still suspended, so it cannot have started anything outside the job. Resuming
    // it first would let an early child escape TerminateJobObject.
    AssignProcessToJobObject(started.job.handle, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
}

// Output is read during the wait, not after it, because a program that fills a pipe blocks until
// someone reads and would then run into the time limit. `ended` is set only when the process
// finished by itself in time; otherwise `exitStatus` stays -1, whatever code the termination
// leaves.
finishedRun finishProgram(startedProgram& started, HANDLE outputRead, HANDLE errorRead,
                          DWORD limitMilliseconds) {
    finishedRun run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    for (;;) {
        if (outputRead != nullptr) takeAvailable(outputRead, run.output);
        if (errorRead != nullptr) takeAvailable(errorRead, run.error);
        // The 5 millisecond wait also paces the loop, so the pipes are looked at again without
        // spinning.
        if (WaitForSingleObject(started.process.handle, 5) == WAIT_OBJECT_0) {
            run.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    // Whatever is left of it: its pause's command interpreter, on a hang.
    TerminateJobObject(started.job.handle, 1);
    WaitForSingleObject(started.process.handle, INFINITE);
    if (outputRead != nullptr) {
        // What was written between the last look and the end is still in the pipe. The loop stops
        // only when the pipe breaks, so a write end still open in the test would keep it going for
        // ever.
        while (takeAvailable(outputRead, run.output)) {
        }
    }
    if (errorRead != nullptr) {
        while (takeAvailable(errorRead, run.error)) {
        }
    }
    DWORD status;
    if (run.ended && GetExitCodeProcess(started.process.handle, &status)) {
        run.exitStatus = static_cast<int>(status);
    }
    return run;
}

void makeModelPipe(modelPipe& pipe) {
    static unsigned made = 0;
    // Process id and counter keep names apart, between test processes and within one: process 1234
    // makes objcheck-test-1234-0, then objcheck-test-1234-1.
    pipe.path = "\\\\.\\pipe\\objcheck-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(made++);
    // Overlapped mode is what lets connecting and writing be given up after hangLimit; a plain
    // call would block for as long as the reader stays away.
    pipe.server.handle =
        CreateNamedPipeW(widen(pipe.path).c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 0, 0, nullptr);
    if (pipe.server.handle == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateNamedPipe");
    pipe.event.handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (pipe.event.handle == nullptr) throw std::runtime_error("CreateEvent");
}

namespace {

// Ends an overlapped operation on the pipe that has not ended at once.
bool finishOverlapped(modelPipe& pipe, OVERLAPPED& operation, DWORD& done) {
    // Must be called straight after the operation that failed, since it reads that call's last
    // error. Any code but "pending" is a real failure, such as a reader that has gone.
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(pipe.event.handle, hangLimit) != WAIT_OBJECT_0) {
        CancelIo(pipe.server.handle);
        // Cancelling only asks for the end. `operation` lives on the caller's stack and the system
        // may still write to it, so this waits until the operation is really over.
        GetOverlappedResult(pipe.server.handle, &operation, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe.server.handle, &operation, &done, FALSE) != 0;
}

}  // namespace

bool waitForReader(modelPipe& pipe) {
    OVERLAPPED operation{};
    operation.hEvent = pipe.event.handle;
    // The event is manual-reset and shared by all operations on this pipe, so a signal left from
    // the last one would end the next wait too early.
    ResetEvent(pipe.event.handle);
    if (ConnectNamedPipe(pipe.server.handle, &operation)) return true;
    // The program may open the pipe between its creation and this call, which the system reports
    // as an error although the connection stands.
    if (GetLastError() == ERROR_PIPE_CONNECTED) return true;
    DWORD done = 0;
    return finishOverlapped(pipe, operation, done);
}

bool writeModel(modelPipe& pipe, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        OVERLAPPED operation{};
        operation.hEvent = pipe.event.handle;
        ResetEvent(pipe.event.handle);
        DWORD done = 0;
        // Pieces are at most 65536 bytes, so 150000 bytes go out as 65536, 65536 and 18928. The
        // time limit applies to each piece anew.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 65536));
        if (!WriteFile(pipe.server.handle, bytes.data() + at, piece, &done, &operation) &&
            !finishOverlapped(pipe, operation, done)) {
            return false;
        }
        // Advances by what was really written, so a short write is carried on from where it
        // stopped.
        at += done;
    }
    return true;
}

namespace {

// The processes that `parent` started and that still run.
std::vector<DWORD> childrenOf(DWORD parent) {
    std::vector<DWORD> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent) children.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return children;
}

}  // namespace

bool endEarlyInterpreter(const startedProgram& started) {
    const std::vector<DWORD> children = childrenOf(GetProcessId(started.process.handle));
    // With no child, or with several, it is not clear which one is the interpreter, so nothing is
    // ended.
    if (children.size() != 1) return false;
    ownedHandle interpreter(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, children[0]));
    // Termination is asynchronous; the wait makes sure that the interpreter is gone before the
    // test goes on.
    return interpreter.handle != nullptr && TerminateProcess(interpreter.handle, 1) &&
           WaitForSingleObject(interpreter.handle, hangLimit) == WAIT_OBJECT_0;
}

programRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    testPipe output;
    makePipe(output, inheritedEnd::writeEnd);
    ownedHandle input(openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
    startedProgram started;
    startProgram(started, program, arguments, input.handle, output.writeEnd.handle,
                 GetStdHandle(STD_ERROR_HANDLE));
    // Only the program may hold the pipe's write end now, so that reading
    // ends when it (and the pause it starts) are done.
    output.writeEnd.close();
    input.close();

    programRun run;
    char block[65536];
    DWORD got;
    // The read fails once the last write end is closed. There is no time limit here, unlike in
    // finishProgram.
    while (ReadFile(output.readEnd.handle, block, sizeof block, &got, nullptr) && got > 0) {
        run.output.append(block, got);
    }
    WaitForSingleObject(started.process.handle, INFINITE);
    DWORD status;
    if (GetExitCodeProcess(started.process.handle, &status))
        run.exitStatus = static_cast<int>(status);
    return run;
}

namespace {

// Made on first use, removed with everything in it when the test ends.
struct scratchFolder {
    std::filesystem::path path;
    scratchFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        const std::wstring process = std::to_wstring(GetCurrentProcessId());
        for (unsigned attempt = 0;; ++attempt) {
            path = base / (L"objcheck-test-" + process + L"-" + std::to_wstring(attempt));
            // False means that the name is taken, perhaps by a folder left from an earlier process
            // with the same id, so the next number is tried; other errors throw.
            if (std::filesystem::create_directory(path)) return;
        }
    }
    ~scratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string temporaryFolder() {
    static const scratchFolder folder;
    // The path is handed out as UTF-8 bytes, which widen expects when it becomes an argument
    // again.
    const std::u8string name = folder.path.u8string();
    return std::string(name.begin(), name.end());
}

std::string writeTemporaryFile(const std::string& name, const std::string& contents) {
    const std::string path = temporaryFolder() + "/" + name;
    std::ofstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                       std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string asPrinted(const std::string& text) {
    std::string printed;
    printed.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Each line feed gains a carriage return whatever precedes it, as in text mode: "a\nb\n"
        // becomes "a\r\nb\r\n".
        if (c == '\n') printed += '\r';
        printed += c;
    }
    return printed;
}

std::string pauseOutput() {
    // The interpreter objcheck's pause starts, run as it runs it wherever no
    // console can answer it: with its input from NUL.
    const char* const interpreter = std::getenv("ComSpec");
    if (interpreter == nullptr) throw std::runtime_error("no ComSpec");
    // The interpreter runs once and its words are kept for later calls.
    static const std::string output = runProgram(interpreter, {"/c", "pause"}).output;
    return output;
}
