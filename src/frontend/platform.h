// platform: what the console front end needs from the operating system, and
// the only place where Windows and POSIX differ. Each of its three pieces,
// the model file, the output and the pause, is a pair of files:
// modelFile_, output_ and pause_, each with _posix.cpp and _windows.cpp.
//
// The model file's bytes arrive unchanged, but for one rule of Windows' text
// mode, kept there: the first byte 0x1A (Ctrl-Z) ends the file, and nothing
// after it arrives. The CR of a CRLF line end is not taken out (text mode
// would): it stays in its line, where every field takes it for white space,
// so the reports are the same.
// Nothing here reports an error to the user: failures are returned, and the
// front end decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef _WIN32
using pathChar = wchar_t;  // the path as the user gave it, any code page
#else
using pathChar = char;
#endif

struct modelFile;

// Opens the file for reading (on Windows by a path of any length); null when
// it cannot be opened or is a directory.
modelFile* openModelFile(const pathChar* path);

// Reads up to `size` bytes; 0 at the end of the file or on a read error.
std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size);

void closeModelFile(modelFile* file);

// How much of the file the line loop takes at a time: a mapped window and
// a read block; a line longer than either is read a piece at a time. The
// sizes of blockSizes.h here; a platform for tests may cut a file into
// pieces as small as one byte, so that every line lies across their ends
// somewhere.
struct modelPieces {
    std::size_t window;
    std::size_t block;
};
modelPieces modelFilePieces(const modelFile* file);

// Bytes of the model file read in place, without a copy.
struct mappedBytes {
    const char* data = nullptr;
    std::size_t size = 0;
};

// Maps up to `size` bytes of the file from `offset` on: fewer at the end of
// the file, none past it. False where the file cannot be mapped (not a
// regular file, or Windows, where reading it costs less); readModelFile
// then reads it. Bytes that vanish while mapped, because the file shrinks
// meanwhile, read as zeros instead of ending the process, and
// modelFileShrank then tells so. One mapping at a time: each must be
// unmapped before the next is made, for the handler of vanishing bytes
// watches only the latest.
bool mapModelFile(modelFile* file, std::uint64_t offset, std::size_t size, mappedBytes& bytes);

void unmapModelFile(mappedBytes& bytes);

// Whether mapped bytes have vanished since the file was opened.
bool modelFileShrank();

// How many bytes the file holds now: where a file that shrank ends.
std::uint64_t modelFileSize(modelFile* file);

// Every output line ends with the platform's line break.
#ifdef _WIN32
constexpr std::string_view outputLineBreak = "\r\n";
#else
constexpr std::string_view outputLineBreak = "\n";
#endif

// Makes standard output safe to write (a closed pipe must not end the
// process unasked) and tells whether it is an interactive terminal (on
// Windows a console), where reports are wanted as they are made.
bool prepareStandardOutput();

// What became of a write to standard output.
enum class writeOutcome {
    written,     // every byte
    readerGone,  // the reader of a pipe has closed it: the output is unwanted
    failed,      // anything else: a full disk, an I/O error, a closed handle
};

// Writes every byte, or stops at the first failure. Bytes go out as they
// are: line breaks are the caller's.
writeOutcome writeStandardOutput(const char* data, std::size_t size);

// Why the last failed write failed, in the messages' plain-ASCII Polish
// ("brak miejsca na dysku").
std::string_view writeFailureReason();

// Writes a line (and the line break) on standard error; a failure there
// changes nothing.
void writeStandardError(std::string_view line);

// Gets the pause ready at the start of the run, where starting it takes
// long enough to be done while the model is checked (Windows' command
// interpreter). Prints nothing; a run that ends without pauseConsole ends
// without a pause.
void preparePause();

// Ends the run like the command interpreter's "pause": its prompt as the
// last line of the output, then, where a person can answer it, a wait for
// one key press. Where the prompt could not be written, returns that
// outcome at once. On Windows the interpreter writes it, and only a file on
// a disk shows afterwards that it did not; where no interpreter can be
// started at all, the run ends without a pause, as `written`: every report
// is out.
writeOutcome pauseConsole();
