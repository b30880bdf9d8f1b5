/*
 * Runs a program through the shell and reads its output to the end, and keeps one scratch folder
 * for files the tests write. Each word is quoted before popen sees it, then the pipe is drained
 * and closed to get the exit status. The folder is created by the first call for its path.
 */
#include "runProgram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/wait.h>

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') {
            // The quote closes, an escaped one follows and a new quote opens: it's becomes
            // 'it'\''s'.
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}

}  // namespace

programRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = quoted(program);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += quoted(argument);
    }
    command += " </dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + program);
    programRun run;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) run.output.append(block, got);
    const int status = pclose(pipe);
    // A program the shell cannot find gives its 127 here, not an exception; -1 stands for any end
    // but a normal exit.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

namespace {

// Made on first use, removed with everything in it when the test ends.
struct scratchFolder {
    std::string path;
    scratchFolder() {
        path = (std::filesystem::temp_directory_path() / "objcheck-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, so `path` then names the real folder.
        if (mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp");
    }
    ~scratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string temporaryFolder() {
    static const scratchFolder folder;
    return folder.path;
}

std::string writeTemporaryFile(const std::string& name, const std::string& contents) {
    const std::string path = temporaryFolder() + "/" + name;
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string asPrinted(const std::string& text) { return text; }

std::string pauseOutput() { return "Nacisnij dowolny klawisz, aby kontynuowac . . .\n"; }
