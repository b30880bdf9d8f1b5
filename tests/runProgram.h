// runProgram: runs a built program for the end-to-end tests and keeps every
// byte it writes to standard output. Standard input is empty, so the pause
// at the end of each run returns at once. The one place where the tests
// differ between Windows (runProgram_windows.cpp) and POSIX
// (runProgram_posix.cpp).
#pragma once

#include <string>
#include <vector>

struct programRun {
    std::string output;
    int exitStatus = -1;
};

// Arguments and paths are UTF-8, whatever the platform's code page.
programRun runProgram(const std::string& program, const std::vector<std::string>& arguments);

// A file in a fresh folder of the test run, holding exactly `contents`.
std::string writeTemporaryFile(const std::string& name, const std::string& contents);

std::string temporaryFolder();

// `text` as a program's standard output carries it: on Windows standard
// output is in text mode and every '\n' leaves as CRLF.
std::string asPrinted(const std::string& text);

// What the pause ending every run prints when standard input is empty. On
// Windows that is the command interpreter's own "pause", so the words are
// the interpreter's and are taken from it; elsewhere objcheck's own prompt
// and the line break after the key.
std::string pauseOutput();
