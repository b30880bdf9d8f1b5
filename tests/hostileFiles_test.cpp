// The executable on files made to break a reader: huge lines, random bytes,
// a FIFO, devices, files that tell no size or shrink while read, unreadable
// files, too little memory. Each run must give the reports an ordinary run
// would, in time proportional to the file and with memory bounded by what
// the records need, not by the size of the file or of its lines.
// POSIX only: the runs are measured with wait4 and limited with ulimit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emulator.h"
#include "reports.h"
#include "runProgram.h"

extern char** environ;

namespace {

const std::string pausePrompt = "Nacisnij dowolny klawisz, aby kontynuowac . . .\n";
const std::string outOfMemory = "Za malo pamieci, sprawdzanie przerwane\n";

#ifdef OBJCHECK_SANITIZED
// AddressSanitizer's shadow memory and quarantine say nothing about the
// program's own needs, and it cannot start under a small address-space limit.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// An address-space limit limits an emulator too: qemu cannot allocate its
// code buffer and dies before the program starts.
const bool memoryLimitStopsTheEmulator = !emulator.empty();

struct measuredRun {
    std::string output;
    int exitStatus = -1;
    int endingSignal = 0;  // the signal that ended it, if one did
    double seconds = 0;
    long peakKilobytes = 0;  // -1 when unknown
    long ownKilobytes = 0;   // of this process, counted in peakKilobytes
};

// The child's peak resident memory starts from this process's own peak:
// until the new program is loaded the two share or copy one address space.
// Resetting our peak to what we hold now (Linux 4.0 and later) leaves the
// child's count to the program itself and to this much of ours; -1 when the
// peak cannot be reset and the child's count says nothing.
long resetPeakMemory() {
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (clear == nullptr) return -1;
    const bool reset = std::fputs("5", clear) >= 0;
    if (std::fclose(clear) != 0 || !reset) return -1;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long pages = 0;
    long resident = -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `arguments` (the first one a path) with empty standard input, keeping
// its standard output, wall time and peak resident memory. `outputStarted`,
// if given, runs once the first output has come, while the program waits
// for the rest of its output to be taken.
measuredRun runMeasured(const std::vector<std::string>& arguments,
                        const std::function<void(pid_t)>& outputStarted = {}) {
    const long ownKilobytes = resetPeakMemory();
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("cannot run " + arguments[0]);
    }
    measuredRun run;
    char block[65536];
    for (;;) {
        const ssize_t got = read(output[0], block, sizeof block);
        if (got > 0) {
            const bool first = run.output.empty();
            run.output.append(block, static_cast<std::size_t>(got));
            if (first && outputStarted) outputStarted(child);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakKilobytes = ownKilobytes < 0 ? -1 : usage.ru_maxrss;  // kilobytes on Linux
    run.ownKilobytes = ownKilobytes;
    return run;
}

measuredRun checkFile(const std::string& path) { return runMeasured({OBJCHECK_PATH, path}); }

// Under a limit of `kilobytes` of address space for the whole process.
measuredRun checkFileWithin(const std::string& path, long kilobytes) {
    return runMeasured({"/bin/sh", "-c",
                        "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$1\"",
                        OBJCHECK_PATH, path});
}

// Time in proportion to the file, at 10 MB a second and 3 s more: a
// hundredth of the program's own speed, so that no machine's phase fails
// it, while work that grows with the square of a line's length, such as a
// field read again from its start for each byte or each few bytes that come,
// takes hours on the lines of 100 MB here.
void expectNoQuadraticTime(const measuredRun& run, std::uint64_t fileBytes) {
    const double allowed = 3.0 + static_cast<double>(fileBytes) / 10e6;
    EXPECT_LT(run.seconds, allowed) << "for " << fileBytes << " bytes";
}

// Room for the program itself, its window, read block and output (32 MiB
// in all), and what the records keep: the vertices, and a polygon's
// references, each some bytes, a few times over for the lists' growth;
// nothing for the length of a line or of a field, which a run that held
// one line of 100 MB whole would need.
void expectMemoryForTheRecordsOnly(const measuredRun& run, std::uint64_t vertexRecords,
                                   std::uint64_t references) {
    if (sanitized || run.peakKilobytes < 0) return;
    const std::uint64_t allowed = static_cast<std::uint64_t>(run.ownKilobytes) + 32768 +
                                  (32 * vertexRecords + 32 * references) / 1024;
    EXPECT_LT(static_cast<std::uint64_t>(run.peakKilobytes), allowed)
        << "kilobytes at the peak, for " << vertexRecords << " vertices and " << references
        << " references";
}

std::uint64_t longestLineOf(const std::string& contents) {
    std::uint64_t longest = 0;
    std::size_t start = 0;
    while (start <= contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        longest = std::max<std::uint64_t>(longest, end - start);
        start = end + 1;
    }
    return longest;
}

struct hugeFileCase {
    const char* name;
    std::function<std::string()> contents;
    std::string reports;
    std::uint64_t vertexRecords;
    std::uint64_t references;  // of the longest list kept
};

std::string whiteSpaceRun(std::size_t length) {
    static const char whiteSpace[] = " \t\v\f\r";
    std::string run(length, ' ');
    for (std::size_t i = 0; i < length; ++i) run[i] = whiteSpace[i % 5];
    return run;
}

std::string millionReferencesModel() {
    std::string model = "v 0 0 0\nv 0 0 0\nv 0 0 0\nf";
    for (int i = 0; i < 333334; ++i) model += " 1/1/1 -2 3//";
    model += " -4 1\nf";
    for (int i = 0; i < 1000000; ++i) model += " -1";
    return model + "\n";
}

TEST(hostileFiles, HugeLinesTakeNoQuadraticTimeAndMemoryForTheirRecordsOnly) {
    const std::string millionDigits(1000000, '1');
    const std::string millionZeros(1000000, '0');
    const hugeFileCase cases[] = {
        {"hundred-megabyte line without line feed",
         [] { return "v 0 0 0\nf" + whiteSpaceRun(100000000) + " 1"; }, valid(1, 1), 1, 1},
        {"only NUL bytes", [] { return std::string(32000000, '\0'); }, "", 0, 0},
        {"only line feeds", [] { return std::string(64000000, '\n'); }, "", 0, 0},
        {"million-digit numbers",
         [&] {
             return "v " + millionDigits + " 0 0\nv 0." + millionZeros + "1 2 3\nv 1" +
                    millionZeros + "e-1000000 2 3\nf 1\nf 2 3\nf " + millionZeros + "3\nf 1" +
                    millionZeros + "\n";
         },
         invalid(1, "1") + valid(2, 2) + valid(3, 1) + invalid(4, "1" + millionZeros), 3, 2},
        {"million references", millionReferencesModel, invalid(1, "-4") + valid(2, 1000000), 3,
         1000000},
        {"hundred-megabyte number",
         [] { return "v 1 2 1" + std::string(100000000, '0') + "\nf -1 1\n"; }, invalid(1, "-1"), 1,
         1},
        {"hundred-megabyte index of zeros",
         [] { return "v 0 0 0\nf 1 " + std::string(100000000, '0') + "1//1\n"; }, valid(1, 2), 1,
         2},
    };
    for (const hugeFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t size;
        std::string path;
        {
            const std::string contents = c.contents();
            size = contents.size();
            path = writeTemporaryFile("huge.obj", contents);
        }
        const measuredRun run = checkFile(path);
        std::filesystem::remove(path);
        EXPECT_EQ(run.output, c.reports + "\n" + pausePrompt);
        EXPECT_EQ(run.exitStatus, 0);
        expectNoQuadraticTime(run, size);
        expectMemoryForTheRecordsOnly(run, c.vertexRecords, c.references);
    }
}

TEST(hostileFiles, FiftyMegabytesOfRandomBytesReportAsTheYardstickDoes) {
    // Half the bytes anything, half the characters of model lines, so that
    // some lines come out as vertex and polygon records.
    static const char modelCharacters[] = "vf0123456789-+.eE/ \t\r\n\n\nvf ";
    std::mt19937_64 random(5);
    std::string contents(50000000, '\0');
    for (char& c : contents) {
        const std::uint64_t r = random();
        c = (r & 1) ? static_cast<char>(r >> 8)
                    : modelCharacters[(r >> 8) % (sizeof modelCharacters - 1)];
    }
    const std::uint64_t size = contents.size();
    // A reference takes two bytes at the least, in one list at a time.
    const std::uint64_t references = longestLineOf(contents) / 2;
    const std::uint64_t vertexLines =
        static_cast<std::uint64_t>(std::count(contents.begin(), contents.end(), 'v'));
    const std::string path = writeTemporaryFile("random.obj", contents);
    std::string().swap(contents);
    const measuredRun run = checkFile(path);
    const measuredRun yardstick = runMeasured({YARDSTICK_PATH, path});
    std::filesystem::remove(path);
    EXPECT_GT(run.output.size(), 100000u) << "the bytes make too few polygon records";
    EXPECT_EQ(run.output, yardstick.output);
    EXPECT_EQ(run.exitStatus, 0);
    expectNoQuadraticTime(run, size);
    expectMemoryForTheRecordsOnly(run, vertexLines, references);
}

TEST(hostileFiles, FifoWithAWriterIsReadToItsEnd) {
    const std::string path = temporaryFolder() + "/model.fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string model;
    std::string reports;
    int faces = 0;
    for (int i = 1; i <= 50000; ++i) {
        model += "v " + std::to_string(i) + " 0 0\n";
        if (i % 5 == 0) {
            ++faces;
            model += "f -1 " + std::to_string(i) + "/1 " + std::to_string(i + i % 2) + "\n";
            reports += i % 2 ? invalid(faces, std::to_string(i + 1)) : valid(faces, 3);
        }
    }
    // Written in small pieces, so that reads end anywhere in the lines. The
    // writer gives up when nobody opens the FIFO, so a failing test ends.
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int descriptor;
        while ((descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (descriptor < 0) return;
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t at = 0; at < model.size(); at += 4093) {
            const std::size_t length = std::min<std::size_t>(4093, model.size() - at);
            if (write(descriptor, model.data() + at, length) < 0) break;
        }
        close(descriptor);
    });
    const measuredRun run = checkFile(path);
    writer.join();
    EXPECT_EQ(run.output, reports + "\n" + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(hostileFiles, CharacterDeviceDevNullIsAnEmptyModel) {
    const measuredRun run = checkFile("/dev/null");
    EXPECT_EQ(run.output, "\n" + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

// Runs objcheck on `path` as a user whom file modes bind, its output kept.
// Root reads every file by its capabilities to override them: the child
// drops those from its bounding set first, which the program, the emulator
// or launcher in front of it, if any, and everything they start keep.
measuredRun checkFileAsPlainUser(const std::string& path) {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        if (geteuid() == 0 && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                               prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)) {
            _exit(126);
        }
        if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0) {
            _exit(127);
        }
        close(output[0]);
        execl(OBJCHECK_PATH, OBJCHECK_PATH, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    measuredRun run;
    char block[4096];
    ssize_t got;
    while ((got = read(output[0], block, sizeof block)) != 0) {
        if (got > 0) run.output.append(block, static_cast<std::size_t>(got));
        if (got < 0 && errno != EINTR) break;
    }
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(hostileFiles, UnreadableFileIsReportedDamaged) {
    const std::string model = "v 0 0 0\nf 1\n";
    const std::string readable = writeTemporaryFile("readable.obj", model);
    const measuredRun control = checkFileAsPlainUser(readable);
    ASSERT_EQ(control.output, valid(1, 1) + "\n" + pausePrompt)
        << "status " << control.exitStatus << ": the program does not run so";
    const std::string path = writeTemporaryFile("unreadable.obj", model);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const measuredRun run = checkFileAsPlainUser(path);
    EXPECT_EQ(run.output, "Plik jest uszkodzony\n" + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

// The reports `output` starts with, when they are exactly polygons 1, 2, ...
// each valid with one vertex, followed by `tail`; -1 otherwise.
long countLeadingReports(const std::string& output, const std::string& tail) {
    if (output.size() < tail.size() ||
        output.compare(output.size() - tail.size(), tail.size(), tail) != 0) {
        return -1;
    }
    const std::string reports = output.substr(0, output.size() - tail.size());
    std::string expected;
    long count = 0;
    while (expected.size() < reports.size()) expected += valid(static_cast<int>(++count), 1);
    return expected == reports ? count : -1;
}

// The program starts in well under 10 MB of address space; 32 MB leaves it
// room for a couple of million vertices, not for the four million here.
constexpr long memoryLimitKilobytes = 32768;

// Runs `command`, a shell command in which "$0" is the program, under the
// address-space limit above, where the program starts under one; an
// emulator or the sanitizers run it without, and expectBoundedPeak then
// holds its peak to a bound far below what a held line would take.
measuredRun runInBoundedMemory(const std::string& command) {
    const bool limited = !sanitized && !memoryLimitStopsTheEmulator;
    const std::string limit =
        limited ? "ulimit -v " + std::to_string(memoryLimitKilobytes) + " && " : "";
    return runMeasured({"/bin/sh", "-c", limit + command, OBJCHECK_PATH});
}

void expectBoundedPeak(const measuredRun& run) {
    if (run.peakKilobytes < 0) return;
    EXPECT_LT(run.peakKilobytes, run.ownKilobytes + 262144) << "kilobytes at the peak";
}

// A sparse file: `head`, then `gap` zero bytes that take no disk, then
// `tail`.
std::string writeSparseFile(const std::string& name, const std::string& head, off_t gap,
                            const std::string& tail) {
    const std::string path = writeTemporaryFile(name, head);
    const off_t size = static_cast<off_t>(head.size()) + gap;
    if (truncate(path.c_str(), size) != 0) throw std::runtime_error("truncate");
    const int descriptor = open(path.c_str(), O_WRONLY | O_APPEND);
    if (descriptor < 0 ||
        write(descriptor, tail.data(), tail.size()) != static_cast<ssize_t>(tail.size())) {
        throw std::runtime_error("append");
    }
    close(descriptor);
    return path;
}

TEST(hostileFiles, GigabytesOfZerosBetweenRecordsPassInConstantMemory) {
    // The zeros are one line that is no record: read in place, then through
    // a pipe, neither holds it.
    const std::string reports = valid(1, 1) + invalid(2, "2") + "\n" + pausePrompt;
    const std::string path =
        writeSparseFile("zeros.obj", "v 1 2 3\nf 1\n", off_t{3} << 30, "\nf 1 2\n");
    const measuredRun mapped = runInBoundedMemory("exec \"$0\" " + path);
    std::filesystem::remove(path);
    EXPECT_EQ(mapped.output, reports);
    EXPECT_EQ(mapped.exitStatus, 0);
    expectBoundedPeak(mapped);

    const measuredRun piped = runInBoundedMemory(
        "{ printf 'v 1 2 3\\nf 1\\n'; head -c 3000000000 /dev/zero; printf '\\nf 1 2\\n'; } | "
        "\"$0\" /dev/stdin");
    EXPECT_EQ(piped.output, reports);
    EXPECT_EQ(piped.exitStatus, 0);
    expectBoundedPeak(piped);
}

TEST(hostileFiles, LongLinesHoldOnlyWhatTheirRecordsNeed) {
    // Lines far longer than the memory the run may take, of every kind whose
    // bytes stop mattering early, or never matter: each is passed over.
    const std::string run(std::size_t{1} << 26, ' ');
    std::string junk(std::size_t{1} << 26, 'x');
    const std::string model = "v 0 0 0\n" + run + "v 1 2 3\n" + "f 1 2" + run + "1 -1\n" + "v" +
                              run + "1 2 3 " + junk + "\n" + "f 3 x" + junk + "\n#" + junk + "\n" +
                              junk + " f 1\nf 1 -9" + run + "\nf 3";
    std::string().swap(junk);
    const std::string path = writeTemporaryFile("longLines.obj", model);
    const measuredRun mapped = runInBoundedMemory("exec \"$0\" " + path);
    const measuredRun piped = runInBoundedMemory("exec \"$0\" /dev/stdin < " + path);
    std::filesystem::remove(path);
    const std::string reports =
        valid(1, 4) + valid(2, 1) + invalid(3, "-9") + valid(4, 1) + "\n" + pausePrompt;
    EXPECT_EQ(mapped.output, reports);
    EXPECT_EQ(piped.output, reports);
    expectBoundedPeak(mapped);
    expectBoundedPeak(piped);
}

TEST(hostileFiles, NumbersOfAQuarterGigabyteAreReadInTheMemoryOfAWindow) {
    // A polygon's index of zeros and a coordinate's digits, each far longer
    // than a mapped window and than the address space the run may take:
    // neither is held, and each gives the report it gives written short
    // ("f 1 1", "v 1 2 0.7777778"). Made on the fly, through a pipe and
    // into a file read in place.
    const std::string quarter = std::to_string(std::size_t{1} << 28);
    const std::string model = "{ printf 'v 0 0 0\\nf 1 '; head -c " + quarter +
                              " /dev/zero | tr '\\0' 0; printf '1\\nv 1 2 0.'; head -c " + quarter +
                              " /dev/zero | tr '\\0' 7; printf '\\nf -1 1\\n'; }";
    const std::string reports = valid(1, 2) + valid(2, 2) + "\n" + pausePrompt;
    const measuredRun piped = runInBoundedMemory(model + " | \"$0\" /dev/stdin");
    EXPECT_EQ(piped.output, reports);
    EXPECT_EQ(piped.exitStatus, 0);
    expectBoundedPeak(piped);

    const std::string path = temporaryFolder() + "/quarterGigabyteNumbers.obj";
    ASSERT_EQ(std::system((model + " > '" + path + "'").c_str()), 0);
    const measuredRun mapped = runInBoundedMemory("exec \"$0\" '" + path + "'");
    std::filesystem::remove(path);
    EXPECT_EQ(mapped.output, reports);
    EXPECT_EQ(mapped.exitStatus, 0);
    expectBoundedPeak(mapped);
}

TEST(hostileFiles, FileThatSaysItIsEmptyIsReadToItsRealEnd) {
    // Files of /proc tell size 0. Its command line is the program's path
    // and its arguments, each ending in a NUL byte: the first argument is
    // the model, the second the lines that make it one.
    const measuredRun run =
        runMeasured({OBJCHECK_PATH, "/proc/self/cmdline", "\nv 1 2 3\nf 1 -1 2\n"});
    EXPECT_EQ(run.output, invalid(1, "2") + "\n" + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(hostileFiles, FileCutShortWhileReadEndsWhereItWasCut) {
    // qemu-s390x (7.2) gives a bus-error handler the fault's address with
    // its two 32-bit halves swapped: the handler cannot know its window.
    if (emulator == "qemu-s390x") GTEST_SKIP() << "qemu-s390x mangles a bus error's address";
    // The program reads a regular file in place; a file that shrinks under it
    // must end the reading, not the process.
    std::string model = "v 0 0 0\n";
    const int faces = 400000;
    for (int i = 0; i < faces; ++i) model += "f 1\n";
    const std::string path = writeTemporaryFile("shrinking.obj", model);
    // The program stops at its first full output block, long before the
    // end of the file, until this test reads on.
    const measuredRun run =
        runMeasured({OBJCHECK_PATH, path}, [&](pid_t) { ASSERT_EQ(truncate(path.c_str(), 8), 0); });
    std::filesystem::remove(path);
    EXPECT_EQ(run.exitStatus, 0);
    const long reported = countLeadingReports(run.output, "\n" + pausePrompt);
    EXPECT_GT(reported, 0);
    EXPECT_LT(reported, faces);
}

TEST(hostileFiles, FileCutMidLineWhileReadChecksItsLastPieceAsTheCutFile) {
    if (emulator == "qemu-s390x") GTEST_SKIP() << "qemu-s390x mangles a bus error's address";
    // Cut just after the last polygon's references, far past where the
    // program waits for its first output block to be taken: the run must
    // end as a run on the file as it is now would.
    std::string model = "v 0 0 0\nv 0 0 0\n";
    for (int i = 0; i < 250000; ++i) model += "f 1\n";
    model += "f 1 2";
    const off_t cutAt = static_cast<off_t>(model.size());
    model += "\nf 1 2 3\n";
    for (int i = 0; i < 100000; ++i) model += "f 2\n";
    const std::string cutModel = model.substr(0, static_cast<std::size_t>(cutAt));
    const std::string cutPath = writeTemporaryFile("cut.obj", cutModel);
    const measuredRun expected = checkFile(cutPath);
    std::filesystem::remove(cutPath);
    const std::string lastReports = valid(250000, 1) + valid(250001, 2) + "\n" + pausePrompt;
    ASSERT_GT(expected.output.size(), lastReports.size());
    ASSERT_EQ(expected.output.substr(expected.output.size() - lastReports.size()), lastReports);
    const std::string path = writeTemporaryFile("shrinkingMidLine.obj", model);
    const measuredRun run = runMeasured(
        {OBJCHECK_PATH, path}, [&](pid_t) { ASSERT_EQ(truncate(path.c_str(), cutAt), 0); });
    std::filesystem::remove(path);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.output == expected.output)
        << run.output.size() << " bytes, where the cut file gives " << expected.output.size()
        << "; the last 200: "
        << run.output.substr(run.output.size() - std::min<std::size_t>(200, run.output.size()));
}

TEST(hostileFiles, BusErrorThatIsNoLostPageEndsTheProcess) {
    // While a file is mapped, a SIGBUS sent by another process is no page
    // lost by a shrinking file: it ends the process as it would end any.
    std::string model = "v 0 0 0\n";
    for (int i = 0; i < 100000; ++i) model += "f 1\n";
    const std::string path = writeTemporaryFile("busError.obj", model);
    // The program waits at its first full output block, with the file
    // mapped, until this test reads on.
    const measuredRun run =
        runMeasured({OBJCHECK_PATH, path}, [](pid_t child) { ASSERT_EQ(kill(child, SIGBUS), 0); });
    std::filesystem::remove(path);
    EXPECT_EQ(run.endingSignal, SIGBUS) << "exit status " << run.exitStatus;
}

TEST(outOfMemory, ManyVerticesEndWithTheMessageAfterWholeReportsAndStatusOne) {
    if (sanitized) GTEST_SKIP() << "AddressSanitizer does not start under a memory limit";
    if (memoryLimitStopsTheEmulator) GTEST_SKIP() << emulator << " does not start under it";
    const std::string small = writeTemporaryFile("small.obj", "v 0 0 0\nf 1\n");
    ASSERT_EQ(checkFileWithin(small, memoryLimitKilobytes).output, valid(1, 1) + "\n" + pausePrompt)
        << "the limit leaves no room to start";

    std::string model;
    const long faces = 4000;
    for (long i = 0; i < faces; ++i) {
        for (int j = 0; j < 1000; ++j) model += "v 1 2 3\n";
        model += "f -1\n";
    }
    const std::string path = writeTemporaryFile("many-vertices.obj", model);
    std::string().swap(model);
    const measuredRun run = checkFileWithin(path, memoryLimitKilobytes);
    std::filesystem::remove(path);
    const long reported = countLeadingReports(run.output, outOfMemory + pausePrompt);
    EXPECT_GT(reported, 0) << run.output.substr(0, 200);
    EXPECT_LT(reported, faces);
    // A check that stopped half-way is no finished one.
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(hostileFiles, EndlessLineFromDevZeroReadsOnInConstantMemoryUntilInterrupted) {
    // Its bytes are one line that is no record: nothing of it is kept, and
    // it reads on, as wc -l would, until it is stopped.
    const measuredRun run = runInBoundedMemory("exec timeout -s INT 3 \"$0\" /dev/zero");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitStatus, 124) << "timeout's status: the program was still reading";
    expectBoundedPeak(run);
}

}  // namespace
