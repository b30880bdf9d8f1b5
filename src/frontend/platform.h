// platform: what the console front end needs from the operating system, and
// the only place where Windows and POSIX differ.
//
// The model file is read in the platform's text mode: on Windows CRLF arrives
// as LF and byte 0x1A ends the file; elsewhere the bytes arrive unchanged.
// Nothing here reports an error to the user; a failure to write or to pause
// changes nothing about the run.
#pragma once

#include <cstddef>

#ifdef _WIN32
using pathChar = wchar_t;  // the path as the user gave it, any code page
#else
using pathChar = char;
#endif

struct modelFile;

// Opens the file for reading; null when it cannot be opened or is a directory.
modelFile* openModelFile(const pathChar* path);

// Reads up to `size` bytes; 0 at the end of the file or on a read error.
std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size);

void closeModelFile(modelFile* file);

// Makes standard output safe to write (a closed pipe must not end the run)
// and tells whether it is an interactive terminal.
bool prepareStandardOutput();

// Writes everything or, on failure, as much as the system takes.
void writeStandardOutput(const char* data, std::size_t size);

// Waits for the user before the program ends, like the command interpreter's
// "pause": a prompt, then one key press. Returns at once at end of input.
void pauseConsole();
