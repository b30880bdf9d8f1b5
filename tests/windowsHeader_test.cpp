// The header of objcheck.exe, read from the file as Windows' loader reads
// it: a console program for the processor of this build, which asks for
// the oldest Windows that has every function it imports, so that an older
// one refuses it with a message of its own instead of failing at a missing
// import. Windows only.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The program's bytes, and a header of type `header` at `offset` of them.
struct peFile {
    std::vector<char> bytes;

    template <typename header>
    header at(std::size_t offset) const {
        header value{};
        if (offset <= bytes.size() && bytes.size() - offset >= sizeof value) {
            std::memcpy(&value, bytes.data() + offset, sizeof value);
        }
        return value;
    }
};

peFile readProgram() {
    std::ifstream file(OBJCHECK_PATH, std::ios::binary);
    return {std::vector<char>(std::istreambuf_iterator<char>(file), {})};
}

// Where the section that holds the address `rva` has it in the file; 0 for
// none.
std::size_t fileOffset(const peFile& program, std::size_t sections, unsigned count, DWORD rva) {
    for (unsigned i = 0; i < count; ++i) {
        const auto section =
            program.at<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
        if (rva >= section.VirtualAddress && rva - section.VirtualAddress < section.SizeOfRawData) {
            return section.PointerToRawData + (rva - section.VirtualAddress);
        }
    }
    return 0;
}

// The names of the functions the program imports by name, from every DLL.
std::set<std::string> importedNames(const peFile& program, const IMAGE_NT_HEADERS& nt,
                                    std::size_t sections) {
    std::set<std::string> names;
    const unsigned count = nt.FileHeader.NumberOfSections;
    const IMAGE_DATA_DIRECTORY imports =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::size_t entry = fileOffset(program, sections, count, imports.VirtualAddress);
    for (; entry != 0; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto dll = program.at<IMAGE_IMPORT_DESCRIPTOR>(entry);
        if (dll.Name == 0) break;
        const DWORD table = dll.OriginalFirstThunk != 0 ? dll.OriginalFirstThunk : dll.FirstThunk;
        for (std::size_t thunk = fileOffset(program, sections, count, table); thunk != 0;
             thunk += sizeof(IMAGE_THUNK_DATA)) {
            const auto function = program.at<IMAGE_THUNK_DATA>(thunk);
            if (function.u1.AddressOfData == 0) break;
            if (IMAGE_SNAP_BY_ORDINAL(function.u1.Ordinal)) continue;
            const std::size_t name =
                fileOffset(program, sections, count, static_cast<DWORD>(function.u1.AddressOfData));
            // A hint of two bytes, then the name.
            if (name == 0 || program.bytes.size() - name < 3) break;
            const char* const text = program.bytes.data() + name + 2;
            names.emplace(text, strnlen(text, program.bytes.size() - name - 2));
        }
    }
    return names;
}

TEST(peHeader, IsAConsoleProgramForThisProcessorThatAsksForWindowsVista) {
    const peFile program = readProgram();
    ASSERT_GT(program.bytes.size(), 4096u);
    const auto dos = program.at<IMAGE_DOS_HEADER>(0);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    // The test is built for the program's processor: its own header type.
    const auto nt = program.at<IMAGE_NT_HEADERS>(static_cast<std::size_t>(dos.e_lfanew));
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR_MAGIC);
#ifdef _WIN64
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
#else
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    // 4 GB for the vertices on 64-bit Windows, not 2.
    EXPECT_NE(nt.FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0);
#endif
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
    // Vista is 6.0: what GetTickCount64, among the imports, needs.
    EXPECT_EQ(nt.OptionalHeader.MajorSubsystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorSubsystemVersion, 0);
    EXPECT_EQ(nt.OptionalHeader.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorOperatingSystemVersion, 0);

    const std::size_t sections = static_cast<std::size_t>(dos.e_lfanew) +
                                 offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                                 nt.FileHeader.SizeOfOptionalHeader;
    const std::set<std::string> names = importedNames(program, nt, sections);
    EXPECT_TRUE(names.count("GetTickCount64"))
        << "no import needs Vista any more: lower the header";
    // Functions of Windows 7 and later that a C++ runtime or a change here
    // could bring in unseen: each would need a newer Windows than the
    // header asks for.
    for (const char* newer :
         {"GetSystemTimePreciseAsFileTime", "CreateFile2", "WaitOnAddress", "WakeByAddressSingle",
          "WakeByAddressAll", "SetThreadDescription", "GetThreadDescription",
          "InitializeSynchronizationBarrier", "GetCurrentProcessorNumberEx",
          "SetThreadGroupAffinity", "GetLogicalProcessorInformationEx", "PrefetchVirtualMemory",
          "CopyFile2", "GetOverlappedResultEx"}) {
        EXPECT_FALSE(names.count(newer)) << newer << " needs a Windows newer than Vista";
    }
}

}  // namespace
