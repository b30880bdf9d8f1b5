// The Windows executable on model files as only Windows has them: the
// end-of-file byte of text mode on every way of reading, a pipe opened by
// its name, more zeros than a 32-bit program addresses, numbers of a
// gigabyte, paths longer than Windows' old limit of 260 characters, and the
// manifest that lets them open; and the version information of the file's
// properties. Windows only; the reports are compared byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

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

TEST(longLines, GigabytesOfZerosBetweenRecordsPassWithinTheAddressSpace) {
    // More zeros than a 32-bit program can address: one line that is no
    // record, none of which may be held. Sparse where the file system
    // allows it, so that no disk is used.
    const std::string path = writeTemporaryFile("zeros.obj", "v 1 2 3\nf 1\n");
    {
        ownedHandle file(CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        DeviceIoControl(file.handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = 12 + (LONGLONG{3} << 30);
        ASSERT_TRUE(SetFilePointerEx(file.handle, end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.handle));
        const std::string tail = "\nf 1 2\n";
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.handle, tail.data(), static_cast<DWORD>(tail.size()), &written,
                              nullptr));
    }
    const programRun run = runProgram(OBJCHECK_PATH, {path});
    DeleteFileW(widen(path).c_str());
    EXPECT_EQ(run.output, asPrinted(valid(1, 1) + invalid(2, "2") + "\n") + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(longLines, NumbersOfAGigabyteAreReadWithinTheAddressSpace) {
    // A polygon's index of zeros and a coordinate's digits, a gigabyte each:
    // held whole, as a string that doubles as it grows, either would take
    // more than a 32-bit program addresses. Each gives the report it gives
    // written short ("f 1 1", "v 1 2 0.7777778").
    const std::string path = temporaryFolder() + "/gigabyteNumbers.obj";
    {
        std::ofstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                           std::ios::binary);
        const std::string zeros(std::size_t{1} << 20, '0');
        const std::string sevens(std::size_t{1} << 20, '7');
        file << "v 0 0 0\nf 1 ";
        for (int i = 0; i < 1024; ++i)
            file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        file << "1\nv 1 2 0.";
        for (int i = 0; i < 1024; ++i)
            file.write(sevens.data(), static_cast<std::streamsize>(sevens.size()));
        file << "\nf -1 1\n";
        ASSERT_TRUE(file.good()) << "cannot write " << path;
    }
    const programRun run = runProgram(OBJCHECK_PATH, {path});
    DeleteFileW(widen(path).c_str());
    EXPECT_EQ(run.output, asPrinted(valid(1, 2) + valid(2, 2) + "\n") + pausePrompt);
    EXPECT_EQ(run.exitStatus, 0);
}

// A model deep enough in folders that its path is longer than `length`,
// made through the "\\?\" form, which no length limit applies to, and removed
// the same way.
struct deepModel {
    std::string top;                   // where the folders start
    std::vector<std::string> folders;  // from the top down, absolute
    std::string path;                  // absolute, with backslashes

    deepModel(std::size_t length, const std::string& contents) {
        top = temporaryFolder();
        std::replace(top.begin(), top.end(), '/', '\\');
        std::string folder = top;
        while (folder.size() + 10 <= length) {
            folder += "\\folder-" + std::to_string(folders.size()) + "-with-a-long-enough-name";
            if (!CreateDirectoryW(widen("\\\\?\\" + folder).c_str(), nullptr)) {
                throw std::runtime_error("cannot make " + folder);
            }
            folders.push_back(folder);
        }
        path = folder + "\\model.obj";
        ownedHandle file(CreateFileW(widen("\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (file.handle == INVALID_HANDLE_VALUE ||
            !WriteFile(file.handle, contents.data(), static_cast<DWORD>(contents.size()), &written,
                       nullptr) ||
            written != contents.size()) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    ~deepModel() {
        DeleteFileW(widen("\\\\?\\" + path).c_str());
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            RemoveDirectoryW(widen("\\\\?\\" + *folder).c_str());
        }
    }
};

TEST(longPaths, ModelDeepInFoldersOpensByEveryFormOfItsPath) {
    // Windows itself refuses such paths unless they are in the "\\?\" form;
    // Wine opens them either way, so under Wine this pins that every form
    // of the path still names the file once the program has rewritten it.
    const deepModel model(320, "v 0 0 0\nv 1 0 0\nf 1 2 -1\nf 3\n");
    const std::string reports = asPrinted(valid(1, 3) + invalid(2, "3") + "\n") + pausePrompt;
    const std::string damaged = asPrinted("Plik jest uszkodzony\n") + pausePrompt;
    std::string slashed = model.path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // Relative to the top folder, with a detour through "..".
    const std::string first = model.folders[0].substr(model.top.size() + 1);
    const std::string relative =
        first + "\\..\\" + first + "\\.\\" + model.path.substr(model.folders[0].size() + 1);
    struct pathCase {
        const char* name;
        std::string path;
        const std::string& output;
    };
    const pathCase cases[] = {
        {"absolute, as Explorer gives it", model.path, reports},
        {"with slashes", slashed, reports},
        {"relative, through ..", relative, reports},
        {"already in the \\\\?\\ form", "\\\\?\\" + model.path, reports},
        {"in the device form", "\\\\.\\" + model.path, reports},
        {"of a missing file", model.path + ".missing", damaged},
        {"of a folder", model.folders.back(), damaged},
    };
    // The relative path is taken from the current folder, which the
    // program inherits.
    wchar_t saved[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(widen(model.top).c_str()));
    for (const pathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.path.size(), 300u) << c.path;
        const programRun run = runProgram(OBJCHECK_PATH, {c.path});
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitStatus, 0);
    }
    SetCurrentDirectoryW(saved);
}

TEST(manifest, DeclaresTheProgramLongPathAware) {
    // Windows opens long paths for a program only when its manifest, in
    // its resources, says it is ready for them.
    const HMODULE program =
        LoadLibraryExW(widen(OBJCHECK_PATH).c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << GetLastError();
    const HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(resource, nullptr) << "no application manifest";
    const HGLOBAL loaded = LoadResource(program, resource);
    const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                               SizeofResource(program, resource));
    FreeLibrary(program);
    EXPECT_NE(manifest.find("\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""),
              std::string::npos);
    EXPECT_NE(manifest.find("longPathAware>true</"), std::string::npos) << manifest;
}

TEST(versionInfo, ShowsTheProjectsVersionInTheFilesProperties) {
    // Read as Explorer reads it for the Details tab; a user has no other way
    // to tell which objcheck.exe this is.
    const std::wstring program = widen(OBJCHECK_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version information: " << GetLastError();
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
    void* found = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &found, &length));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(found);
    const DWORD high = (OBJCHECK_VERSION_MAJOR << 16) | OBJCHECK_VERSION_MINOR;
    const DWORD low = static_cast<DWORD>(OBJCHECK_VERSION_PATCH) << 16;
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);
    // The texts are plain ASCII.
    const auto text = [&info](const wchar_t* name) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT chars = 0;
        if (!VerQueryValueW(info.data(), path.c_str(), &value, &chars))
            return std::string("(none)");
        std::string ascii;
        for (const wchar_t* c = static_cast<const wchar_t*>(value); *c != 0; ++c) {
            ascii += static_cast<char>(*c);
        }
        return ascii;
    };
    EXPECT_EQ(text(L"FileVersion"), OBJCHECK_VERSION);
    EXPECT_EQ(text(L"ProductVersion"), OBJCHECK_VERSION);
    EXPECT_EQ(text(L"ProductName"), "objcheck");
    EXPECT_EQ(text(L"OriginalFilename"), "objcheck.exe");
    EXPECT_NE(text(L"FileDescription").find("Wavefront OBJ"), std::string::npos);
}

}  // namespace
