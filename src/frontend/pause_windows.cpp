// pause_windows: the pause that ends every run on Windows, the command
// interpreter's own "pause", in Windows' words.
//
// Starting the interpreter costs more than many a check, so it is started
// with the run and waits, printing nothing, for a line on a pipe that only
// this process writes to; then it pauses at once, on the standard input and
// output it shares with the run. A run that ends without giving that line
// (output that cannot be written, a crash, a kill) closes the pipe, and the
// interpreter ends without a pause. Where the early start fails, or the
// interpreter ends before it has the line, the same interpreter is started
// at the end instead.
//
// The interpreter, not this process, writes the prompt, so its failure is
// found out afterwards: on a file on a disk it has not moved the position.

#include <cstdio>

#include <windows.h>

#include "platform.h"

namespace {

// The interpreter started with the run, and this process's end of the pipe
// it waits on; null when it could not be started.
HANDLE interpreter = nullptr;
HANDLE word = nullptr;
bool pauseWaits = false;  // a person can see the prompt and answer it

// Both the input and the output are a console: anywhere else (a file, a
// pipe, NUL) the prompt is still the last line, but input from NUL ends the
// pause at once.
bool consoleCanAnswer() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

// A copy of a standard handle that a started program inherits, whatever the
// original's flag; null where there is none to copy.
HANDLE inheritableCopy(DWORD which) {
    const HANDLE original = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (original == nullptr || original == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

void closeIfAny(HANDLE handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

// Starts the system's own interpreter on `command`, which ends in its pause,
// sharing the run's standard input and output; null when it cannot be
// started. Not whatever a folder or COMSPEC holds, and without AutoRun
// commands (/d): the interpreter runs beside the check, and their text would
// land among the reports. Its standard error is NUL: nothing of the pause
// goes there, and a pipe that is already gone when it looks for it (a run
// that ended without a pause before the interpreter had started) is no
// message for the user.
HANDLE startInterpreter(const wchar_t* command) {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    wchar_t program[MAX_PATH + 16];
    wchar_t commandLine[2 * MAX_PATH + 160];
    if (length == 0 || length >= MAX_PATH ||
        std::swprintf(program, sizeof program / sizeof program[0], L"%ls\\cmd.exe", system) < 0 ||
        std::swprintf(commandLine, sizeof commandLine / sizeof commandLine[0],
                      L"\"%ls\" /d /s /c \"%ls%ls\"", program, command,
                      pauseWaits ? L"" : L" <NUL") < 0) {
        return nullptr;
    }
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritableCopy(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritableCopy(STD_OUTPUT_HANDLE);
    startup.hStdError = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, OPEN_EXISTING, 0, nullptr);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(program, commandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process) != 0;
    closeIfAny(startup.hStdInput);
    closeIfAny(startup.hStdOutput);
    closeIfAny(startup.hStdError);
    if (!started) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// The pause the late way, when the interpreter started with the run is not
// there to take the line; false when no interpreter could be started.
bool pauseNow() {
    const HANDLE late = startInterpreter(L"pause");
    if (late == nullptr) return false;
    WaitForSingleObject(late, INFINITE);
    CloseHandle(late);
    return true;
}

// Where standard output is a file on a disk, its position, which the
// interpreter's prompt moves: its handle is a copy of this one, sharing the
// position. -1 anywhere else (a console, a pipe, NUL), where nothing tells
// whether the prompt went out.
long long outputPosition() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    LARGE_INTEGER position{};
    if (GetFileType(output) != FILE_TYPE_DISK ||
        !SetFilePointerEx(output, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        return -1;
    }
    return position.QuadPart;
}

// Whether the interpreter has opened its end of the pipe, waiting for it if
// it is still starting; false when it ended first.
bool interpreterListens(OVERLAPPED& pending) {
    if (ConnectNamedPipe(word, &pending)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_CONNECTED) return true;
    if (error != ERROR_IO_PENDING) return false;
    const HANDLE either[] = {pending.hEvent, interpreter};
    DWORD unused;
    if (WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0 &&
        GetOverlappedResult(word, &pending, &unused, FALSE)) {
        return true;
    }
    CancelIo(word);
    GetOverlappedResult(word, &pending, &unused, TRUE);
    return false;
}

// Writes the line that starts the pause; false when the interpreter cannot
// take it.
bool giveLine() {
    OVERLAPPED pending{};
    pending.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (pending.hEvent == nullptr) return false;
    bool given = interpreterListens(pending);
    if (given) {
        // Any line that is not empty will do: the interpreter pauses once
        // its variable holds something.
        static const char line[] = "1\r\n";
        ResetEvent(pending.hEvent);
        DWORD written = 0;
        given = (WriteFile(word, line, sizeof line - 1, &written, &pending) ||
                 (GetLastError() == ERROR_IO_PENDING &&
                  GetOverlappedResult(word, &pending, &written, TRUE))) &&
                written == sizeof line - 1;
    }
    CloseHandle(pending.hEvent);
    return given;
}

}  // namespace

void preparePause() {
    pauseWaits = consoleCanAnswer();
    // The process's number makes the name unique among running programs, and
    // the first-instance flag keeps the pipe ours.
    wchar_t pipeName[64];
    if (std::swprintf(pipeName, sizeof pipeName / sizeof pipeName[0],
                      L"\\\\.\\pipe\\objcheck-pause-%lu-%llu", GetCurrentProcessId(),
                      static_cast<unsigned long long>(GetTickCount64())) < 0) {
        return;
    }
    word = CreateNamedPipeW(
        pipeName, PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 64, 64, 0, nullptr);
    if (word == INVALID_HANDLE_VALUE) {
        word = nullptr;
        return;
    }
    // The variable is emptied first, so that one in the environment is not
    // taken for the line.
    wchar_t command[160];
    if (std::swprintf(command, sizeof command / sizeof command[0],
                      L"set \"objcheckPause=\"& set /p \"objcheckPause=\"<%ls"
                      L"& if defined objcheckPause pause",
                      pipeName) > 0) {
        interpreter = startInterpreter(command);
    }
    if (interpreter == nullptr) {
        CloseHandle(word);
        word = nullptr;
    }
}

writeOutcome pauseConsole() {
    // Keys typed while the model was being checked were not meant for it.
    if (pauseWaits) FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    const long long before = outputPosition();
    bool paused = false;
    if (interpreter != nullptr) {
        paused = giveLine();
        CloseHandle(word);
        word = nullptr;
        // Without the line it ends without a pause, which is then started late.
        WaitForSingleObject(interpreter, INFINITE);
        CloseHandle(interpreter);
        interpreter = nullptr;
    }
    // With no interpreter at all the run ends without a pause: every report
    // is out, and no write of the output has failed.
    if (!paused && !pauseNow()) return writeOutcome::written;
    if (before < 0 || outputPosition() != before) return writeOutcome::written;
    // The prompt did not go out. The line break that would have ended it
    // goes in its place: where the output takes no more, it fails as the
    // prompt did, and tells why.
    return writeStandardOutput(outputLineBreak.data(), outputLineBreak.size());
}
