// The Windows executable on model files as only Windows has them: the
// end-of-file byte of text mode on every way of reading, a pipe opened by
// its name. Windows only; the reports are compared byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "blockSizes.h"
#include "reports.h"
#include "runProgram.h"
#include "startProgram_windows.h"

namespace {

const std::string pausePrompt = pauseOutput();

// `contents` through a named pipe, written in small pieces while the
// program reads, as from another program. The reports are read only once
// the model is written: they must stay within one output block.
finishedRun checkThroughPipe(const std::string& contents) {
    modelPipe model;
    makeModelPipe(model);
    testPipe output;
    makePipe(output, inheritedEnd::writeEnd);
    ownedHandle input(openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
    startedProgram started;
    startProgram(started, OBJCHECK_PATH, {model.path}, input.handle, output.writeEnd.handle,
                 GetStdHandle(STD_ERROR_HANDLE));
    output.writeEnd.close();
    EXPECT_TRUE(waitForReader(model)) << "the program did not open " << model.path;
    for (std::size_t at = 0; at < contents.size(); at += 4093) {
        // The reader closes the pipe at the end-of-file byte, before the rest.
        if (!writeModel(model, contents.substr(at, 4093))) break;
    }
    model.server.close();
    return finishProgram(started, output.readEnd.handle, nullptr, hangLimit);
}

struct endOfFileModel {
    std::string contents;
    std::string reports;
};

// The end-of-file byte at `at`, inside a polygon record that it cuts short;
// a long comment line before that record, and after it polygon records that
// must not count.
endOfFileModel endOfFileAt(std::size_t at) {
    std::string after;
    for (int i = 0; i < 1000; ++i) after += "f 1\nf 2\n";
    if (at == 0) return {"\x1a" + after, ""};
    const std::string start = "v 0 0 0\nf 1\n#";
    const std::string cut = "\nf 1 1";
    std::string contents = start;
    contents.append(at - start.size() - cut.size(), ' ');
    contents += cut + "\x1a 1\n" + after;
    return {contents, valid(1, 1) + valid(2, 2)};
}

TEST(textMode, EndOfFileCharacterEndsTheFileOnEveryWayOfReading) {
    struct endOfFileCase {
        const char* name;
        std::size_t at;
        bool throughPipe;
    };
    const endOfFileCase cases[] = {
        {"last byte of the first read block", readBlockSize - 1, false},
        {"first byte of the second read block", readBlockSize, false},
        {"several blocks on", 3 * readBlockSize + 12345, false},
        {"through a pipe", 3 * readBlockSize + 12345, true},
        {"first byte through a pipe", 0, true},
    };
    for (const endOfFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const endOfFileModel model = endOfFileAt(c.at);
        ASSERT_EQ(model.contents.find('\x1a'), c.at);
        if (c.throughPipe) {
            const finishedRun run = checkThroughPipe(model.contents);
            ASSERT_TRUE(run.ended);
            EXPECT_EQ(run.output, asPrinted(model.reports + "\n") + pausePrompt);
            EXPECT_EQ(run.exitStatus, 0);
        } else {
            const programRun run =
                runProgram(OBJCHECK_PATH, {writeTemporaryFile("ctrl-z.obj", model.contents)});
            EXPECT_EQ(run.output, asPrinted(model.reports + "\n") + pausePrompt);
            EXPECT_EQ(run.exitStatus, 0);
        }
    }
}

TEST(textMode, CrlfModelThroughAPipeReportsAsWithLineFeeds) {
    // CR stays before each line feed, in every block, and is white space.
    std::string model = "v 0 0 0\r\n";
    std::string reports;
    for (int i = 1; i <= 2000; ++i) {
        model += i % 7 == 0 ? "f 1 999999\r\n" : "v 1 2 3\r\nf -1 1\r\n";
        reports += i % 7 == 0 ? invalid(i, "999999") : valid(i, 2);
    }
    const finishedRun run = checkThroughPipe(model);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.output, asPrinted(reports + "\n") + pausePrompt);
}

}  // namespace
