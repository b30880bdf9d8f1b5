// modelFile_posix: the model file on POSIX, read in place through mapped
// windows where it is a regular file, and by read() where it is anything
// else (a FIFO, a device). A file that shrinks while mapped ends the
// reading where it shrank, not the process: the lost-page handler here
// maps zeros over the lost page. The pause (pause_posix.cpp) takes SIGBUS
// for its wait only after the last window is unmapped, and gives this
// handler back when it ends.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "blockSizes.h"
#include "platform.h"

struct modelFile {
    int descriptor;
    bool regular;        // a regular file, which can be mapped
    std::uint64_t size;  // its size when it was opened
};

modelFile* openModelFile(const pathChar* path) {
    int descriptor;
    do {
        descriptor = open(path, O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // A regular file that says it is empty may not be: files of /proc and
    // /sys, and of some network and FUSE file systems, tell no size. Read,
    // it ends where its bytes really end.
    const bool regular = S_ISREG(status.st_mode) && status.st_size > 0;
    return new modelFile{descriptor, regular,
                         regular ? static_cast<std::uint64_t>(status.st_size) : 0};
}

std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(file->descriptor, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

modelPieces modelFilePieces(const modelFile*) { return {mapWindowSize, readBlockSize}; }

namespace {

// The mapping being read, for the bus-error handler: a file that shrinks
// while mapped faults on the pages it lost.
std::atomic<char*> mappedStart{nullptr};
std::atomic<std::size_t> mappedLength{0};
volatile std::sig_atomic_t shrank = 0;
// Taken before the handler is installed: sysconf is no function a signal
// handler may call.
std::uintptr_t pageSize = 0;

// A fault inside the mapping gets a page of zeros in place of the lost one,
// and the reading goes on to end as if the file ended there. Any other bus
// error is not ours: one that the kernel raised elsewhere, or one sent by
// kill (si_code not above 0, si_addr then meaningless), takes its default
// action and ends the process as it would without this handler: raised
// again while the handler blocks it, it arrives as the handler returns.
extern "C" void replaceLostPage(int, siginfo_t* info, void*) {
    char* const start = mappedStart.load();
    char* const address = static_cast<char*>(info->si_addr);
    if (info->si_code > 0 && start != nullptr && address >= start &&
        address < start + mappedLength.load()) {
        char* const page =
            reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(address) & ~(pageSize - 1));
        // mmap is not on POSIX's list of functions safe in a signal
        // handler; on Linux it is a plain system call, and mapping over the
        // lost page the usual way to go on past it.
        if (mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            shrank = 1;
            return;
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    raise(SIGBUS);
}

}  // namespace

bool mapModelFile(modelFile* file, std::uint64_t offset, std::size_t size, mappedBytes& bytes) {
    if (!file->regular) return false;
    bytes = mappedBytes{};
    if (offset >= file->size) return true;
    static const bool handled = [] {
        pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = replaceLostPage;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    if (!handled) return false;
    // Mappings start on a page; the bytes before `offset` are mapped too
    // and skipped. A page's size is a power of two: masked, not divided,
    // which a 32-bit program would do by a library call.
    const std::uint64_t start = offset & ~std::uint64_t{pageSize - 1};
    const std::uint64_t length = std::min<std::uint64_t>(offset - start + size, file->size - start);
    if (length > SIZE_MAX || start > static_cast<std::uint64_t>(INT64_MAX)) return false;
    void* const mapped = mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE,
                              file->descriptor, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) return false;
    mappedLength.store(static_cast<std::size_t>(length));
    mappedStart.store(static_cast<char*>(mapped));
    bytes.data = static_cast<const char*>(mapped) + (offset - start);
    bytes.size = static_cast<std::size_t>(length - (offset - start));
    return true;
}

void unmapModelFile(mappedBytes& bytes) {
    char* const start = mappedStart.exchange(nullptr);
    if (start != nullptr) munmap(start, mappedLength.load());
    bytes = mappedBytes{};
}

bool modelFileShrank() { return shrank != 0; }

std::uint64_t modelFileSize(modelFile* file) {
    struct stat status;
    if (fstat(file->descriptor, &status) != 0 || status.st_size < 0) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

void closeModelFile(modelFile* file) {
    close(file->descriptor);
    delete file;
}
