// The real executable, run on small files, its output compared byte for byte.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "blockSizes.h"
#include "reports.h"
#include "runProgram.h"

namespace {

const std::string pausePrompt = pauseOutput();

programRun checkFile(const std::string& name, const std::string& contents) {
    return runProgram(OBJCHECK_PATH, {writeTemporaryFile(name, contents)});
}

TEST(objcheck, WithoutArgumentAsksForAFile) {
    const programRun run = runProgram(OBJCHECK_PATH, {});
    EXPECT_EQ(run.output, asPrinted("Przeciagnij plik by uzyc programu\n") + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(objcheck, MissingFileIsReportedDamaged) {
    const programRun run = runProgram(OBJCHECK_PATH, {temporaryFolder() + "/no-such.obj"});
    EXPECT_EQ(run.output, asPrinted("Plik jest uszkodzony\n") + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(objcheck, FolderIsReportedDamaged) {
    const programRun run = runProgram(OBJCHECK_PATH, {temporaryFolder()});
    EXPECT_EQ(run.output, asPrinted("Plik jest uszkodzony\n") + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(objcheck, ChecksTheOverviewModel) {
    const programRun run =
        checkFile("road.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\nf 1//1 4//1 2//1\n");
    EXPECT_EQ(run.output,
              asPrinted("Wielokat #1 jest zdefiniowany poprawnie. Sklada sie z 3 wierzcholkow.\n"
                        "Wielokat #2 jest niepoprawny! Wierzcholek o indeksie 4 nie zostal "
                        "wczesniej poprawnie zdefiniowany!\n"
                        "\n") +
                  pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(objcheck, OnlyTheFirstArgumentIsUsed) {
    const std::string first = writeTemporaryFile("first.obj", "f 1\n");
    const programRun run = runProgram(OBJCHECK_PATH, {first, "/no/such/file", first});
    EXPECT_EQ(run.output, asPrinted(invalid(1, "1") + "\n") + pausePrompt);
}

TEST(objcheck, ChecksTheSampleModel) {
    const programRun run = runProgram(OBJCHECK_PATH, {SAMPLES_DIR "/cube.obj"});
    std::string expected;
    for (int i = 1; i <= 6; ++i) expected += valid(i, 4);
    expected += invalid(7, "9") + "\n";
    EXPECT_EQ(run.output, asPrinted(expected) + pausePrompt);
}

struct fileCase {
    const char* name;
    std::string contents;
    std::string reports;
};

TEST(objcheck, ReadsEveryKindOfFile) {
    // Longer than many read blocks; two of them do not fit one window.
    const std::string longField(mapWindowSize * 3 / 4 - mapWindowSize / 64, '7');
    ASSERT_GT(longField.size(), 8 * readBlockSize);
    ASSERT_GT(2 * longField.size(), mapWindowSize);
    const fileCase cases[] = {
        {"empty", "", ""},
        {"only other records", "# comment\nvn 0 0 1\nvt 0 0\ng group\no object\n", ""},
        {"only line feeds", std::string(100000, '\n'), ""},
        {"no final line feed", "v 0 0 0\nf 1 1 1", valid(1, 3)},
        {"no final line feed after a vertex", "f 1\nv 0 0 0", invalid(1, "1")},
        {"CRLF", "v 0 0 0\r\nv 1 0 0\r\nf 1//1 2//1\r\nf 3//1\r\n", valid(1, 2) + invalid(2, "3")},
        {"lone CR is no line break", "v 0 0 0\rf 1\nf 1\n", valid(1, 1)},
        {"vertex records with more after them",
         "v 1 2 3 4\nv 1.5 2.5 3.5 # a note\nv 1 2 3e\nv 1 2 3\r\nf 1 2 -1 4\nf 3\n",
         valid(1, 4) + invalid(2, "3")},
        {"NUL bytes", std::string("v 0 0 0\n\0\0\0\nf 1\0\n\0f 1\n", 22), valid(1, 1)},
        {"long line across blocks", "v 0 0 0\n# " + longField + "\nf 1 " + longField + " 1\nf 1\n",
         invalid(1, longField) + valid(2, 1)},
        {"long last line without line feed",
         "v 0 0 0\nf" + std::string(4 * readBlockSize - 576, ' ') + "1", valid(1, 1)},
    };
    for (const fileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const programRun run = checkFile("model.obj", c.contents);
        EXPECT_EQ(run.output, asPrinted(c.reports + "\n") + pausePrompt);
        EXPECT_EQ(run.exitStatus, 0);
    }
}

TEST(objcheck, LinesAcrossReadBlocksAreWhole) {
    // Many short lines, so that read blocks end inside lines of every kind.
    std::string model;
    std::string reports;
    int faces = 0;
    for (int i = 1; i <= 60000; ++i) {
        model += "v " + std::to_string(i) + ".25 -" + std::to_string(i % 977) + " 1e-3\n";
        if (i % 3 == 0) {
            model +=
                "f " + std::to_string(i) + "//1 -2//2 " + std::to_string(i + (i % 999 == 0)) + "\n";
            ++faces;
            reports += i % 999 == 0 ? invalid(faces, std::to_string(i + 1)) : valid(faces, 3);
        }
    }
    ASSERT_GT(model.size(), 4 * readBlockSize);
    const programRun run = checkFile("blocks.obj", model);
    EXPECT_EQ(run.output, asPrinted(reports + "\n") + pausePrompt);
}

TEST(objcheck, LinesAcrossMappedWindowsAreWhole) {
    // Megabytes of short lines, then a line longer than two of the windows a
    // regular file is read in, then short lines again.
    std::string model;
    for (int i = 0; i < 400000; ++i) model += "v 1.5 -2.5 3e1\n";
    ASSERT_GT(model.size(), mapWindowSize);
    const std::size_t references = mapWindowSize + mapWindowSize / 14;
    model += "f";
    for (std::size_t i = 0; i < references; ++i) model += " 1";
    model += "\n";
    const std::size_t longLine = 1 + 2 * references;
    ASSERT_GT(longLine, 2 * mapWindowSize);
    std::string reports = valid(1, references);
    for (int i = 2; i <= 300000; ++i) {
        model += i % 1000 == 0 ? "f 1 400001\n" : "f -1 400000\n";
        reports += i % 1000 == 0 ? invalid(i, "400001") : valid(i, 2);
    }
    const programRun run = checkFile("windows.obj", model);
    EXPECT_EQ(run.output, asPrinted(reports + "\n") + pausePrompt);
}

// Pads `model` with a comment line so that the next `record` ends at `at`,
// its line feed the byte at `at`.
void padUntilRecordEndsAt(std::string& model, std::size_t at, const std::string& record) {
    model += '#';
    model.append(at - record.size() - model.size() - 1, ' ');
    model += '\n';
    model += record;
    model += '\n';
}

TEST(objcheck, RecordsEndOnlyAtTheirLineFeed) {
    // A vertex record of the usual shape is taken before its line feed is
    // seen. Here one ends exactly where a mapped window does, with its
    // line feed the first byte of the next window, which starts at that
    // record; a polygon record then ends where that window does. A vertex
    // record cut by a line feed after two coordinates follows. Any of them
    // taken too early would shift the numbering or repeat a report.
    const std::size_t window = mapWindowSize;
    const std::string vertexRecord = "v 4.5 5.5 6.5";
    const std::string faceRecord = "f 1 -1 2";
    std::string model = "v 1.5 2.5 3.5\n";
    padUntilRecordEndsAt(model, window, vertexRecord);
    model += "f 2\nf 3\n";
    const std::size_t secondWindowEnd = window - vertexRecord.size() + window;
    padUntilRecordEndsAt(model, secondWindowEnd, faceRecord);
    model += "v 1 2\n3\nf -1\nf 3 4\nv 1 2 3";
    ASSERT_EQ(model.find('\n', window - vertexRecord.size()), window);
    ASSERT_EQ(model.find('\n', secondWindowEnd - faceRecord.size()), secondWindowEnd);
    const programRun run = checkFile("recordEnds.obj", model);
    EXPECT_EQ(run.output, asPrinted(valid(1, 1) + invalid(2, "3") + valid(3, 3) + invalid(4, "-1") +
                                    invalid(5, "3") + "\n") +
                              pausePrompt);
}

TEST(objcheck, PauseIsThePlatformsOwn) {
    // On Windows the words are the command interpreter's: none of ours.
    ASSERT_FALSE(pausePrompt.empty());
    const programRun run = checkFile("pause.obj", "");
    EXPECT_EQ(run.output, asPrinted("\n") + pausePrompt);
#ifdef _WIN32
    EXPECT_EQ(run.output.find("Nacisnij"), std::string::npos);
#endif
}

TEST(objcheck, EndOfFileCharacterEndsTheFileOnlyInWindowsTextMode) {
    struct textModeCase {
        const char* name;
        std::string contents;
        std::string windowsReports;
        std::string posixReports;
    };
    const textModeCase cases[] = {
        {"at a line start",
         "v 0 0 0\nf 1\n\x1a"
         "f 1\nf 2\n",
         valid(1, 1), valid(1, 1) + invalid(2, "2")},
        {"inside a line", "v 0 0 0\nf 1 1\x1a 1\nf 1\n", valid(1, 2), valid(1, 3) + valid(2, 1)},
        {"after CRLF lines", "v 0 0 0\r\nf 1\r\n\x1a\r\nf 2\r\n", valid(1, 1),
         valid(1, 1) + invalid(2, "2")},
    };
    for (const textModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const programRun run = checkFile("ctrl-z.obj", c.contents);
#ifdef _WIN32
        const std::string& reports = c.windowsReports;
#else
        const std::string& reports = c.posixReports;
#endif
        EXPECT_EQ(run.output, asPrinted(reports + "\n") + pausePrompt);
    }
}

TEST(objcheck, FileNamedInAnyScriptOpens) {
    // Letters outside any one code page: only a wide-character path opens
    // all of them on Windows.
    for (const char8_t* utf8 :
         {u8"zażółć gęślą jaźń.obj", u8"Ёжик в тумане.obj", u8"模型.obj", u8"mieszane ąЖ模.obj"}) {
        const char* const name = reinterpret_cast<const char*>(utf8);
        SCOPED_TRACE(name);
        const programRun run = checkFile(name, "v 0 0 0\nf 1 -1\n");
        EXPECT_EQ(run.output, asPrinted(valid(1, 2) + "\n") + pausePrompt);
        EXPECT_EQ(run.exitStatus, 0);
    }
}

TEST(fixtures, NoFileNameIsAWindowsDevice) {
    // Windows opens the device instead, whatever the extension: "nul.obj"
    // is NUL.
    static const char* const devices[] = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    int checked = 0;
    for (const char* folder : {SAMPLES_DIR, TESTS_DIR, FUZZ_DIR}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            std::string stem = entry.path().filename().string();
            stem = stem.substr(0, stem.find('.'));
            for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* device : devices) {
                EXPECT_NE(stem, device) << entry.path();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
