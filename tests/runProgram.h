// runProgram: runs a built program for the end-to-end tests and keeps every
// byte it writes to standard output. Standard input is empty, so the pause
// at the end of each run returns at once.
#pragma once

#include <string>
#include <vector>

struct programRun {
    std::string output;
    int exitStatus = -1;
};

programRun runProgram(const std::string& program,
                      const std::vector<std::string>& arguments);

// A file in a fresh folder of the test run, holding exactly `contents`.
std::string writeTemporaryFile(const std::string& name, const std::string& contents);

std::string temporaryFolder();
