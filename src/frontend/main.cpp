// objcheck: checks that every polygon of a Wavefront OBJ model names only
// vertices defined correctly on earlier lines, one report line per polygon.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "../model/face.h"
#include "console.h"
#include "lineLoop.h"
#include "platform.h"

namespace {

// Every run ends here: its last line, then the pause, and `status`: 0, or 1
// for a check that stopped before the file's end. Output that cannot be
// written ends it sooner. A reader that has closed the pipe no longer wants
// anything: the run just ends, as Unix tools end on a broken pipe. Any
// other failure (a full disk) is no success: one line on standard error
// says why, without the pause, and the status is 1.
int endRun(console& out, std::string_view lastLine, int status = 0) {
    const writeOutcome outcome = printLine(out, lastLine) ? pauseConsole() : outcomeOf(out);
    if (outcome != writeOutcome::failed) return status;
    constexpr std::string_view failure = "Nie mozna zapisac raportu: ";
    const std::string_view reason = writeFailureReason();
    char message[200];
    const std::size_t length = std::min(reason.size(), sizeof message - failure.size());
    std::memcpy(message, failure.data(), failure.size());
    std::memcpy(message + failure.size(), reason.data(), length);
    writeStandardError(std::string_view(message, failure.size() + length));
    return 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
#else
int main(int argc, char** argv)
#endif
{
    preparePause();
    startModel(outputLineBreak);
    console out = openConsole();
    if (argc <= 1) return endRun(out, "Przeciagnij plik by uzyc programu");
    modelFile* file = openModelFile(argv[1]);
    if (file == nullptr) return endRun(out, "Plik jest uszkodzony");
    const checkEnd end = checkModel(file, out);
    closeModelFile(file);
    // Out of memory, the reports so far stand, but the check is no finished
    // one: a script tells it by the status.
    if (end == checkEnd::outOfMemory)
        return endRun(out, "Za malo pamieci, sprawdzanie przerwane", 1);
    return endRun(out, "");
}
