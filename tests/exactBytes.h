// exactBytes: bytes that end where a page that no one may touch begins, for
// the tests of the readers that state how far they read. A read past the
// stated reach then faults at once, in every build, natively, under Wine
// and under qemu, not only where a sanitizer watches: a std::string keeps
// spare capacity past its bytes, and an allocation seldom ends at a page.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

// Pages of their own, the last of them inaccessible, with `size` bytes
// right before it. Pages given back are kept for the next buffer of their
// size: the sweeps ask for one buffer after another by the hundred thousand,
// and making pages takes system calls, more under an emulator.
struct guardedBytes {
    char* pages = nullptr;
    std::size_t length = 0;  // of the pages, the inaccessible one included
    char* bytes = nullptr;

    guardedBytes() = default;
    guardedBytes(const guardedBytes&) = delete;
    guardedBytes& operator=(const guardedBytes&) = delete;
    guardedBytes(guardedBytes&& other) noexcept
        : pages(other.pages), length(other.length), bytes(other.bytes) {
        other.pages = nullptr;
    }
    ~guardedBytes();
    char* get() const { return bytes; }
};

namespace exactBytesDetail {

struct keptPages {
    char* pages;
    std::size_t length;
};

inline std::vector<keptPages>& kept() {
    static std::vector<keptPages> pages;
    return pages;
}

inline std::size_t pageSize() {
#ifdef _WIN32
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// `length` bytes of pages, the last page of `page` bytes inaccessible.
inline char* makePages(std::size_t length, std::size_t page) {
#ifdef _WIN32
    void* const pages = VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages == nullptr) throw std::bad_alloc();
    DWORD before = 0;
    if (!VirtualProtect(static_cast<char*>(pages) + length - page, page, PAGE_NOACCESS, &before)) {
        VirtualFree(pages, 0, MEM_RELEASE);
        throw std::bad_alloc();
    }
#else
    void* const pages =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    if (mprotect(static_cast<char*>(pages) + length - page, page, PROT_NONE) != 0) {
        munmap(pages, length);
        throw std::bad_alloc();
    }
#endif
    return static_cast<char*>(pages);
}

inline void releasePages(char* pages, std::size_t length) {
#ifdef _WIN32
    static_cast<void>(length);
    VirtualFree(pages, 0, MEM_RELEASE);
#else
    munmap(pages, length);
#endif
}

}  // namespace exactBytesDetail

inline guardedBytes::~guardedBytes() {
    if (pages == nullptr) return;
    std::vector<exactBytesDetail::keptPages>& kept = exactBytesDetail::kept();
    if (kept.size() < 16) {
        kept.push_back({pages, length});
    } else {
        exactBytesDetail::releasePages(pages, length);
    }
}

// Room for `size` bytes, of values unknown, that end at the inaccessible
// page.
inline guardedBytes guardedBuffer(std::size_t size) {
    static const std::size_t page = exactBytesDetail::pageSize();
    guardedBytes buffer;
    const std::size_t readable = (size + page - 1) / page * page;
    buffer.length = readable + page;
    std::vector<exactBytesDetail::keptPages>& kept = exactBytesDetail::kept();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].length == buffer.length) {
            buffer.pages = kept[i].pages;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (buffer.pages == nullptr) buffer.pages = exactBytesDetail::makePages(buffer.length, page);
    buffer.bytes = buffer.pages + readable - size;
    return buffer;
}

// The first `size` bytes of `bytes`, which holds at least that many, with
// the inaccessible page right after them.
inline guardedBytes exactBytes(std::string_view bytes, std::size_t size) {
    guardedBytes buffer = guardedBuffer(size);
    if (size != 0) std::memcpy(buffer.bytes, bytes.data(), size);
    return buffer;
}
