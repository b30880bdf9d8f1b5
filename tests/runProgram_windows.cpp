#include "runProgram.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) throw std::runtime_error("not UTF-8: " + utf8);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

// Quoted so that the C runtime of the started program splits its command
// line back into exactly `argument`: backslashes are literal except before a
// quote, where they pair up. A plain word stays bare, as the command
// interpreter wants its switches.
void appendQuoted(std::wstring& commandLine, const std::wstring& argument) {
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
        commandLine.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        commandLine += c;
    }
    commandLine.append(backslashes * 2, L'\\');
    commandLine += L'"';
}

struct ownedHandle {
    HANDLE handle = nullptr;
    ownedHandle() = default;
    ownedHandle(const ownedHandle&) = delete;
    ownedHandle& operator=(const ownedHandle&) = delete;
    ~ownedHandle() { close(); }
    void close() {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = nullptr;
    }
};

}  // namespace

programRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const std::wstring application = widen(program);
    std::wstring commandLine;
    appendQuoted(commandLine, application);
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        appendQuoted(commandLine, widen(argument));
    }

    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    ownedHandle outputRead;
    ownedHandle outputWrite;
    if (!CreatePipe(&outputRead.handle, &outputWrite.handle, &inherited, 0)) {
        throw std::runtime_error("CreatePipe");
    }
    SetHandleInformation(outputRead.handle, HANDLE_FLAG_INHERIT, 0);
    ownedHandle input;
    input.handle = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    if (input.handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open NUL");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = outputWrite.handle;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        throw std::runtime_error("cannot run " + program);
    }
    ownedHandle processHandle;
    processHandle.handle = process.hProcess;
    CloseHandle(process.hThread);
    // Only the program may hold the pipe's write end now, so that reading
    // ends when it (and the pause it starts) are done.
    outputWrite.close();
    input.close();

    programRun run;
    char block[65536];
    DWORD got;
    while (ReadFile(outputRead.handle, block, sizeof block, &got, nullptr) && got > 0) {
        run.output.append(block, got);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status;
    if (GetExitCodeProcess(process.hProcess, &status)) run.exitStatus = static_cast<int>(status);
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
        if (c == '\n') printed += '\r';
        printed += c;
    }
    return printed;
}

std::string pauseOutput() {
    // The interpreter objcheck's system("pause") starts, run the same way.
    const char* const interpreter = std::getenv("ComSpec");
    if (interpreter == nullptr) throw std::runtime_error("no ComSpec");
    static const std::string output = runProgram(interpreter, {"/c", "pause"}).output;
    return output;
}
