// vertexLines: vertex lines made to probe the fast readings of a whole
// line, and the general reading they are held to: three readFloat after
// "v" on the line up to its line feed. Shared by the tests of the build's
// reading, of the SSE2 one and by a fuzz target; no GoogleTest here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "lineReader.h"
#include "scan/scanShared.h"
#include "vertex.h"

namespace vertexLines {

inline std::uint32_t bitsOfFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What a fast reading of the line at the start of `bytes` (which starts
// with "v ") answered, `stop` null for a refusal, against the general
// reading of that line: empty when they agree, else what differs.
inline std::string disagreement(std::string_view bytes, const char* begin, const char* stop,
                                const vertex& fast) {
    if (stop == nullptr) return {};
    const std::size_t feed = bytes.find('\n');
    lineReader reader = makeLineReader(bytes.substr(0, feed));
    reader.position = 1;
    vertex general{};
    readFloat(reader, general.x);
    readFloat(reader, general.y);
    if (!readFloat(reader, general.z)) return "taken, but the general reading fails";
    if (stop != begin + reader.position) return "ends elsewhere";
    if (bitsOfFloat(fast.x) != bitsOfFloat(general.x)) return "another x";
    if (bitsOfFloat(fast.y) != bitsOfFloat(general.y)) return "another y";
    if (bitsOfFloat(fast.z) != bitsOfFloat(general.z)) return "another z";
    return {};
}

// splitmix64: the same lines on every machine.
struct random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    char of(std::string_view choices) {
        return choices[below(static_cast<unsigned>(choices.size()))];
    }
};

// One coordinate: mostly the usual shape, with every length of integer
// and fraction around the limits, halfway points between floats, and now
// and then a byte that breaks it.
inline std::string generatedNumber(random& r) {
    std::string number;
    const unsigned sign = r.below(20);
    if (sign < 6) number += '-';
    if (sign == 6) number += r.of("+-.");
    if (r.below(8) == 0) {
        // Halfway between two floats of 2^20 to 2^24, whose spacing is
        // 1/8 to 1: the digits after the point are exact.
        static const char* const halves[] = {".5", ".25", ".75", ".125", ".0625", ".375"};
        number += std::to_string(1048576 + r.below(15728640));
        number += halves[r.below(6)];
        return number;
    }
    const unsigned integer = r.below(4) == 0 ? r.below(10) : 1 + r.below(4);
    for (unsigned i = 0; i < integer; ++i) number += static_cast<char>('0' + r.below(10));
    if (r.below(10) != 0) {
        number += '.';
        const unsigned fraction = r.below(3) == 0 ? r.below(17) : 6;
        for (unsigned i = 0; i < fraction; ++i) number += static_cast<char>('0' + r.below(10));
    }
    if (r.below(30) == 0) {
        const std::string_view odd("eE.x,-+/:\t\r\v\f\0\x80\xff", 17);
        number.insert(r.below(static_cast<unsigned>(number.size()) + 1), 1, r.of(odd));
    }
    if (r.below(60) == 0) {
        number += 'e';
        number += std::to_string(r.below(80));
    }
    return number;
}

// A vertex line: "v ", three numbers, the bytes between and after them,
// then bytes of the next line, at least `reach` bytes in all.
inline std::string generatedLine(random& r, std::size_t reach) {
    const std::string_view separators("   \t\r\v\f\n\0\x80", 10);
    std::string line = "v ";
    if (r.below(50) == 0) line += ' ';
    for (int field = 0; field < 3; ++field) {
        line += generatedNumber(r);
        if (field < 2) {
            line += r.below(10) != 0 ? ' ' : r.of(separators);
            if (r.below(40) == 0) line += ' ';
        }
    }
    static const char* const ends[] = {"\n", "\n", "\n", "\r\n", " \n", " 1\n", "e5\n", "x", ""};
    line += ends[r.below(9)];
    while (line.size() < reach) line += r.of("0123456789.- \nev");
    return line;
}

// A family's reading of the whole line (readVertexFields), without the
// reading it hands refusals to.
inline const char* readWithKernel(const char* (*kernel)(const char*, vertexValues&),
                                  const char* const line, vertex& record) {
    vertexValues values{};
    const char* const stop = kernel(line, values);
    if (stop != nullptr) record = {values.x, values.y, values.z};
    return stop;
}

// Usual lines, and the usual shapes at every place among the 48 bytes
// classified at once, which every family's reading takes.
inline const char* const usualLines[] = {
    "v 915.546651 -348.020754 893.121986\n",
    "v -7.871567 250.280281 175.424396\r\n",
    "v 1 2 3\n",
    "v 1 2 3 4\n",
    "v -0 .5 1.\n",
    "v -123456.123456 -123456.123456 -123456.123456\n",  // z ends at byte 47
    "v 1234567.1234567 -123456 .12345678901234\n",
    "v 0.1 0.2 0.3\x80",
};

}  // namespace vertexLines
