// objcheck against the plain stream reading of the same rules (the
// yardstick): the same bytes out on public sample models and on generated
// files full of edge cases.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "runProgram.h"

namespace {

void expectSameReports(const std::string& path) {
    const programRun expected = runProgram(YARDSTICK_PATH, {path});
    const programRun actual = runProgram(OBJCHECK_PATH, {path});
    EXPECT_EQ(actual.output, expected.output) << path;
    EXPECT_EQ(actual.exitStatus, 0) << path;
}

TEST(differential, PublicSampleModels) {
    const std::filesystem::path folder = REAL_MODELS_DIR;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) GTEST_SKIP() << "no " << folder;
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".obj") continue;
        expectSameReports(entry.path().string());
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Lines made of the pieces that break readers: keywords near "v" and "f",
// numbers at the edges of the float rule, references of every form and
// length, odd white space and bytes.
std::string makeLine(std::mt19937_64& random, int vertexRecords) {
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // Packed, these tables read better than one entry a line.
    // clang-format off
    static const char* const keywords[] = {"v", "v", "v", "f", "f", "f", "vn", "vt", "V", "F",
                                           "#", "", "v1", "f1", "fo", "v.5", "g", "\xff", "o"};
    static const char* const numbers[] = {
        "0", "1", "-1", "0.5", "-.5", ".5", "1.", "1e5", "2E-3", "1e", "e5", "inf", "nan",
        "1e39", "-1e39", "1e-50", "7e-46", "3.4028235e38", "3.40282357e38", "1,5", "1.5.3",
        "0x1p3", "+7", "007", "-", ".", "+", "1e+", "12//3", "0.123456", "-123.456789",
        "340282356779733661637539395458142568448", "1.00000017881393432617187499",
        "0.0000000000000000000000000000000000000000000007", "x"};
    static const char* const tails[] = {"", "", "", "/", "//", "//1", "/2", "/2/3", "/-1/-1",
                                        "x", "/", "\xfe", "-5", ".5"};
    // clang-format on
    static const char* const spaces[] = {" ", " ", " ", "  ", "\t", "\v", "\f", "\r", " \r"};
    const std::string keyword = keywords[pick(sizeof keywords / sizeof keywords[0])];
    std::string line;
    if (pick(8) == 0) line += spaces[pick(sizeof spaces / sizeof spaces[0])];
    line += keyword;
    const std::size_t fields = pick(7);
    for (std::size_t i = 0; i < fields; ++i) {
        line += spaces[pick(sizeof spaces / sizeof spaces[0])];
        if (keyword[0] == 'f' || pick(4) == 0) {
            const std::size_t form = pick(10);
            std::string index;
            if (form < 5) {
                index = std::to_string(pick(static_cast<std::size_t>(vertexRecords) + 3));
            } else if (form < 7) {
                index = std::to_string(pick(static_cast<std::size_t>(vertexRecords) + 3));
                index.insert(0, 1, '-');
            } else if (form == 7) {
                index = std::string(pick(3), '0') + std::to_string(pick(5));
            } else if (form == 8) {
                index = "+-"[pick(2)] + std::string(pick(25) + 1, "0123456789"[pick(10)]);
            } else {
                index = numbers[pick(sizeof numbers / sizeof numbers[0])];
            }
            line += index + tails[pick(sizeof tails / sizeof tails[0])];
        } else {
            line += numbers[pick(sizeof numbers / sizeof numbers[0])];
        }
    }
    if (pick(20) == 0) line += std::string(1, '\0');
    if (pick(10) == 0) line += "\r";
    return line;
}

TEST(differential, GeneratedEdgeCaseFiles) {
    std::mt19937_64 random(42);
    for (int file = 0; file < 40; ++file) {
        std::string model;
        int vertexRecords = 0;
        const int lines = 50 + static_cast<int>(random() % 3000);
        for (int i = 0; i < lines; ++i) {
            const std::string line = makeLine(random, vertexRecords);
            if (line.rfind("v ", 0) == 0 || line.rfind("v\t", 0) == 0) ++vertexRecords;
            model += line + "\n";
        }
        if (random() % 2 == 0) model.pop_back();  // no final line feed
        expectSameReports(writeTemporaryFile("generated-" + std::to_string(file) + ".obj", model));
    }
}

// Runs of lines that are no record are passed over many lines a step, and
// a long one among them is left to the line-feed search: every kind of line
// that may or may not be a record, after such a run with a comment of every
// length up to some steps, which puts it at every place of a step, and at
// the end of the file with and without its line feed.
TEST(differential, LinesAfterARunOfOtherLinesAtEveryPlace) {
    // clang-format off
    using namespace std::string_view_literals;
    static const std::string_view lines[] = {
        "v 1 2 3", "f 1 2 3", "f 1//1 2//2 9//9", " v 4 5 6", "\tf 1 2", "\rf 2 1",
        "v\t7 8 9", "f\t1\t2", "v", "f", "v\r", "f\r", "", "\r", " ", "vn 1 2 3", "vt 0 1",
        "fo 1", "v1 2 3", "f1 2", "# v 1 2 3", "g f", "\v v 1 1 1", "\ff 1 1 1",
        "v\0 1 2 3"sv, "\x01v 1 2 3", "V 1 2 3", "F 1 2 3"};
    // clang-format on
    std::string model = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (std::size_t place = 0; place < 200; ++place) {
        for (const std::string_view line : lines) {
            // Any piece of the comment from one of its spaces on would be
            // a polygon record.
            model += "vn 0 0 1\n#" + std::string(place, ' ') + "f 1\nvt 0.5 0.5\n";
            model += line;
            model += '\n';
        }
    }
    expectSameReports(writeTemporaryFile("after-runs.obj", model));
    // Every kind of line as the last, without its line feed, after a run a
    // few steps long: small files, for under Wine every run of a program
    // costs a good part of a second.
    std::string run = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int i = 0; i < 4; ++i) run += "vn 0 0 1\n# x\nvt 0.5 0.5\n";
    for (const std::string_view line : lines) {
        expectSameReports(writeTemporaryFile("after-runs-end.obj", run + std::string(line)));
    }
    // Near the end, where a step no longer fits, the lines are taken one by
    // one again from the last line start passed: a comment that holds a
    // record after its first byte shows whether that start is exact.
    for (std::size_t place = 0; place <= 40; ++place) {
        std::string ending = "v 0 0 0\n";
        for (int i = 0; i < 4; ++i) ending += "# v 1 2 3\n#f 1\n";
        ending += '#';
        ending.append(place, 'x');
        ending += "\n# v 1 1 1\nf 1 2";
        expectSameReports(writeTemporaryFile("after-runs-end.obj", ending));
    }
}

}  // namespace
