// Fuzz target: readFloat against the standard stream extraction `>> float`
// in the classic locale, on any text, a few numbers in a row as on a vertex
// line. Both must succeed or fail together and, on success, stop at the same
// character with the same bits.
//
// Where the two differ on purpose, nothing is compared: after a failed read
// the stream has taken the characters it matched ("1e" of "1ex") and stores
// 0 or the largest float, while the reader takes nothing, leaves the value
// alone and stays failed. Nothing more is read from a line after a failure,
// so neither the value nor the position matters then.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "lineReader.h"

namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

[[noreturn]] void disagree(const std::string& text, int read, const char* what) {
    std::fprintf(stderr, "readFloat and the stream disagree on %s at read %d of \"", what, read);
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", c);
        }
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    lineReader reader = makeLineReader(text);
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    for (int read = 1; read <= 4; ++read) {
        float mine = 0;
        const bool mineRead = readFloat(reader, mine);
        float theirs = 0;
        stream >> theirs;
        const bool theirsRead = !stream.fail();
        if (mineRead != theirsRead) disagree(text, read, "success");
        if (!mineRead) break;
        if (bitsOf(mine) != bitsOf(theirs)) disagree(text, read, "the value");
        const std::size_t streamStop =
            stream.eof() ? size : static_cast<std::size_t>(stream.tellg());
        if (reader.position != streamStop) disagree(text, read, "where it stops");
    }
    return 0;
}
