// The Windows executable on a console: which standard output counts as one,
// reports shown as they are made, and the pause, which waits for a key only
// where input and output are both the console, and not for keys typed while
// the model was checked. Needs a console to share with the program (CTest
// runs these in a pseudo-terminal, where Wine makes one: inTerminal.sh);
// without one every test is skipped. Windows only.

#include <gtest/gtest.h>

#include <string>

#include "platform.h"
#include "reports.h"
#include "runProgram.h"
#include "startProgram_windows.h"

namespace {

const std::string pausePrompt = pauseOutput();

// The test's console, as handles that the program inherits.
struct testConsole {
    ownedHandle input;
    ownedHandle output;
};

bool openTestConsole(testConsole& console) {
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    const DWORD access = GENERIC_READ | GENERIC_WRITE;
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    console.input.handle =
        CreateFileW(L"CONIN$", access, sharing, &inherited, OPEN_EXISTING, 0, nullptr);
    console.output.handle =
        CreateFileW(L"CONOUT$", access, sharing, &inherited, OPEN_EXISTING, 0, nullptr);
    DWORD mode;
    return GetConsoleMode(console.input.handle, &mode) &&
           GetConsoleMode(console.output.handle, &mode);
}

constexpr const char* noConsole = "no console: run in a terminal (CTest uses inTerminal.sh)";

// Blanks the screen and drops pending input, so that nothing a test before
// left there is taken for this one's.
void clearConsole(const testConsole& console) {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(console.output.handle, &screen)) {
        const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * screen.dwSize.Y;
        DWORD done;
        FillConsoleOutputCharacterW(console.output.handle, L' ', cells, COORD{0, 0}, &done);
        SetConsoleCursorPosition(console.output.handle, COORD{0, 0});
    }
    FlushConsoleInputBuffer(console.input.handle);
}

// Key presses as a person makes them: down, then up.
void typeKeys(const testConsole& console, const std::wstring& keys) {
    for (wchar_t key : keys) {
        INPUT_RECORD records[2] = {};
        for (int i = 0; i < 2; ++i) {
            records[i].EventType = KEY_EVENT;
            records[i].Event.KeyEvent.bKeyDown = i == 0;
            records[i].Event.KeyEvent.wRepeatCount = 1;
            records[i].Event.KeyEvent.uChar.UnicodeChar = key;
        }
        DWORD written;
        ASSERT_TRUE(WriteConsoleInputW(console.input.handle, records, 2, &written));
    }
}

// Whether the screen shows `text` now. The words of the pause are the
// command interpreter's, in the console's code page.
bool screenShows(const testConsole& console, const std::string& text) {
    std::wstring wanted(text.size(), L'\0');
    wanted.resize(static_cast<std::size_t>(
        MultiByteToWideChar(GetConsoleOutputCP(), 0, text.data(), static_cast<int>(text.size()),
                            wanted.data(), static_cast<int>(wanted.size()))));
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(console.output.handle, &screen)) return false;
    std::wstring shown(static_cast<std::size_t>(screen.dwSize.X) * screen.dwSize.Y, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console.output.handle, shown.data(),
                                static_cast<DWORD>(shown.size()), COORD{0, 0}, &read);
    shown.resize(read);
    return shown.find(wanted) != std::wstring::npos;
}

// Whether the screen shows `text` within the time limit.
bool waitForScreen(const testConsole& console, const std::string& text) {
    for (DWORD waited = 0; waited < hangLimit; waited += 20) {
        if (screenShows(console, text)) return true;
        Sleep(20);
    }
    return false;
}

// Whether every process of the job has ended within the time limit.
bool waitForEmptyJob(const startedProgram& started) {
    for (DWORD waited = 0; waited < hangLimit; waited += 20) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION job{};
        if (!QueryInformationJobObject(started.job.handle, JobObjectBasicAccountingInformation,
                                       &job, sizeof job, nullptr)) {
            return false;
        }
        if (job.ActiveProcesses == 0) return true;
        Sleep(20);
    }
    return false;
}

// The prompt's words, without the white space and line break around them.
std::string promptWords() {
    const std::size_t first = pausePrompt.find_first_not_of(" \r\n");
    const std::size_t last = pausePrompt.find_last_not_of(" \r\n");
    return first == std::string::npos ? "" : pausePrompt.substr(first, last - first + 1);
}

TEST(console, OnlyAConsoleIsATerminal) {
    testConsole console;
    if (!openTestConsole(console)) GTEST_SKIP() << noConsole;
    ownedHandle file(
        openInheritable(widen(temporaryFolder() + "/output.txt"), GENERIC_WRITE, CREATE_ALWAYS));
    testPipe pipe;
    makePipe(pipe, inheritedEnd::writeEnd);
    ownedHandle nul(openInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING));
    struct outputCase {
        const char* name;
        HANDLE handle;
        bool terminal;
    };
    // NUL is a character device, as a console is, and still no terminal.
    const outputCase cases[] = {
        {"console", console.output.handle, true},
        {"file", file.handle, false},
        {"pipe", pipe.writeEnd.handle, false},
        {"NUL", nul.handle, false},
    };
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    for (const outputCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetStdHandle(STD_OUTPUT_HANDLE, c.handle);
        const bool terminal = prepareStandardOutput();
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        EXPECT_EQ(terminal, c.terminal);
    }
}

TEST(console, ReportsAppearWhileTheModelIsStillBeingRead) {
    testConsole console;
    if (!openTestConsole(console)) GTEST_SKIP() << noConsole;
    clearConsole(console);
    modelPipe model;
    makeModelPipe(model);
    ownedHandle input(openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
    startedProgram started;
    startProgram(started, OBJCHECK_PATH, {model.path}, input.handle, console.output.handle,
                 console.output.handle);
    ASSERT_TRUE(waitForReader(model));
    ASSERT_TRUE(writeModel(model, "v 0 0 0\nf 1\n"));
    // The pipe stays open: only a terminal's output shows the report now.
    const std::string first = valid(1, 1).substr(0, valid(1, 1).size() - 1);
    EXPECT_TRUE(waitForScreen(console, first)) << "no report on the console before the end";
    ASSERT_TRUE(writeModel(model, "f 2\n"));
    model.server.close();
    const finishedRun run = finishProgram(started, nullptr, nullptr, hangLimit);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
}

// Starts the program with input and output on the console and its model
// coming through a pipe that stays open, and waits until its first report
// is on the screen: the run is then checking.
void startShowingFirstReport(const testConsole& console, modelPipe& model, startedProgram& started,
                             const environmentChanges& changes = {}) {
    makeModelPipe(model);
    startProgram(started, OBJCHECK_PATH, {model.path}, console.input.handle, console.output.handle,
                 console.output.handle, changes);
    ASSERT_TRUE(waitForReader(model));
    ASSERT_TRUE(writeModel(model, "v 0 0 0\nf 1\n"));
    ASSERT_TRUE(waitForScreen(console, "Wielokat #1"));
}

TEST(console, KeysTypedWhileCheckingDoNotAnswerThePause) {
    testConsole console;
    if (!openTestConsole(console)) GTEST_SKIP() << noConsole;
    clearConsole(console);
    modelPipe model;
    startedProgram started;
    ASSERT_NO_FATAL_FAILURE(startShowingFirstReport(console, model, started));
    // Impatient keys while the check goes on, Enter among them.
    typeKeys(console, L"ab\r ");
    ASSERT_TRUE(writeModel(model, "f 1 1\n"));
    model.server.close();
    ASSERT_TRUE(waitForScreen(console, promptWords())) << "no pause";
    // The pause waits: the keys before it were dropped.
    EXPECT_EQ(WaitForSingleObject(started.process.handle, 1000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "a key typed before the pause answered it";
    typeKeys(console, L"x");
    const finishedRun run = finishProgram(started, nullptr, nullptr, hangLimit);
    EXPECT_TRUE(run.ended) << "a key typed at the pause did not answer it";
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(console, LatePauseWaitsForAKeyWhateverTheEnvironmentNames) {
    // The interpreter started with the run ends before it has the line, so
    // the pause is started at the end, where COMSPEC names no interpreter at
    // all: the system's own still pauses, and waits for a key.
    testConsole console;
    if (!openTestConsole(console)) GTEST_SKIP() << noConsole;
    clearConsole(console);
    const std::string missing = temporaryFolder() + "\\missing.exe";
    modelPipe model;
    startedProgram started;
    ASSERT_NO_FATAL_FAILURE(
        startShowingFirstReport(console, model, started, {{"COMSPEC", missing}}));
    ASSERT_TRUE(endEarlyInterpreter(started)) << "no interpreter waited for the pause";
    model.server.close();
    ASSERT_TRUE(waitForScreen(console, promptWords())) << "no pause";
    EXPECT_EQ(WaitForSingleObject(started.process.handle, 1000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the pause did not wait for a key";
    typeKeys(console, L"x");
    const finishedRun run = finishProgram(started, nullptr, nullptr, hangLimit);
    EXPECT_TRUE(run.ended) << "a key typed at the pause did not answer it";
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(console, RunEndedBeforeItsPauseLeavesNothingWaiting) {
    // The pause's command interpreter starts with the run and waits for its
    // word. A run that never gives it, killed here while it checks, must
    // leave nothing behind that prints the prompt or waits for a key.
    testConsole console;
    if (!openTestConsole(console)) GTEST_SKIP() << noConsole;
    clearConsole(console);
    modelPipe model;
    startedProgram started;
    ASSERT_NO_FATAL_FAILURE(startShowingFirstReport(console, model, started));
    ASSERT_TRUE(TerminateProcess(started.process.handle, 1));
    EXPECT_TRUE(waitForEmptyJob(started)) << "something the run started outlived it";
    EXPECT_FALSE(screenShows(console, promptWords())) << "a pause came after the run";
}

TEST(console, PauseWaitsOnlyWhereTheConsoleCanAnswerIt) {
    testConsole console;
    if (!openTestConsole(console)) GTEST_SKIP() << noConsole;
    const std::string model = writeTemporaryFile("console.obj", "v 0 0 0\nf 1\n");
    // Where only one of input and output is the console, nobody both reads
    // the prompt and answers it: the run ends at once, the prompt last.
    for (const bool inputIsConsole : {true, false}) {
        SCOPED_TRACE(inputIsConsole ? "input the console, output a pipe"
                                    : "input a pipe left open, output the console");
        clearConsole(console);
        testPipe pipe;
        makePipe(pipe, inputIsConsole ? inheritedEnd::writeEnd : inheritedEnd::readEnd);
        startedProgram started;
        startProgram(started, OBJCHECK_PATH, {model},
                     inputIsConsole ? console.input.handle : pipe.readEnd.handle,
                     inputIsConsole ? pipe.writeEnd.handle : console.output.handle,
                     console.output.handle);
        if (inputIsConsole) {
            pipe.writeEnd.close();
        } else {
            pipe.readEnd.close();
        }
        const finishedRun run = finishProgram(
            started, inputIsConsole ? pipe.readEnd.handle : nullptr, nullptr, hangLimit);
        EXPECT_TRUE(run.ended) << "the pause waited";
        EXPECT_EQ(run.exitStatus, 0);
        if (inputIsConsole) {
            EXPECT_EQ(run.output, asPrinted(valid(1, 1) + "\n") + pausePrompt);
        } else {
            EXPECT_TRUE(waitForScreen(console, promptWords()));
        }
    }
}

}  // namespace
