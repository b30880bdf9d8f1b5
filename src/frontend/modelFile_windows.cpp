// modelFile_windows: the model file on Windows, opened by its wide path of
// any length and read in binary by ReadFile, with no C runtime between.
//
// Text mode's meaning is kept without its cost: the first byte 0x1A ends the
// file, and the CR of a CR LF pair stays in its line, where it is white space
// like any other. Folders and paths that do not open are refused (null).

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include <windows.h>

#include "blockSizes.h"
#include "platform.h"
#include "scan.h"

struct modelFile {
    HANDLE handle;
    bool ended;  // the end-of-file byte has been read: nothing after it counts
};

namespace {

// The longest path Windows takes, and room before it for the "\\?\UNC\"
// that replaces the "\\" of a network path.
constexpr DWORD longestPath = 32768;
constexpr std::size_t prefixRoom = 8;
wchar_t fullPath[prefixRoom + longestPath];

bool startsWith(const wchar_t* text, const wchar_t* prefix) {
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// `path` in the form that no length limit applies to. First it is made
// absolute and normal, as Windows makes every path it opens (relative parts,
// '/' separators, "..", trailing dots), for the "\\?\" form turns that off.
// Paths in the "\\?\" or device ("\\.\") form are taken as they are.
const wchar_t* unlimitedPath(const wchar_t* path) {
    if (startsWith(path, L"\\\\?\\") || startsWith(path, L"\\\\.\\")) return path;
    wchar_t* const full = fullPath + prefixRoom;
    const DWORD length = GetFullPathNameW(path, longestPath, full, nullptr);
    if (length == 0 || length >= longestPath) return path;
    if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\")) return full;  // "NUL"
    if (startsWith(full, L"\\\\")) {  // \\server\share\...
        wchar_t* const start = full + 2 - 8;
        std::wmemcpy(start, L"\\\\?\\UNC\\", 8);
        return start;
    }
    if (full[0] != L'\0' && full[1] == L':' && full[2] == L'\\') {
        wchar_t* const start = full - 4;
        std::wmemcpy(start, L"\\\\?\\", 4);
        return start;
    }
    return full;
}

}  // namespace

modelFile* openModelFile(const pathChar* path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE handle = CreateFileW(unlimitedPath(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return nullptr;
    }
    return new modelFile{handle, false};
}

std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size) {
    if (file->ended) return 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    // A failure (a network share gone, the writer of a pipe done) ends the file.
    if (!ReadFile(file->handle, buffer, wanted, &got, nullptr)) return 0;
    // The first end-of-file byte (Ctrl-Z) ends the file here.
    if (const char* const mark = scan::findByte(buffer, buffer + got, 0x1a)) {
        file->ended = true;
        return static_cast<std::size_t>(mark - buffer);
    }
    return got;
}

modelPieces modelFilePieces(const modelFile*) { return {mapWindowSize, readBlockSize}; }

void closeModelFile(modelFile* file) {
    CloseHandle(file->handle);
    delete file;
}

// No mapping here: ReadFile into the line loop's block is no slower than
// mapped views, and a view of a file that becomes unreadable (a network
// share gone) would fault where a read merely fails.
bool mapModelFile(modelFile*, std::uint64_t, std::size_t, mappedBytes&) { return false; }

void unmapModelFile(mappedBytes&) {}

bool modelFileShrank() { return false; }

std::uint64_t modelFileSize(modelFile* file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file->handle, &size) || size.QuadPart < 0) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}
