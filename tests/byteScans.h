// byteScans: plain byte-by-byte readings of what the byte-scanning helpers
// compute several bytes at a time, the one reference each scan of every
// family is held to, and the harness that puts every byte value in every
// position of buffers of every length and start from 0 to 40 bytes. Shared
// by the tests of the portable, SSE2 and NEON scans; each check stops at
// the first difference and names the helper and the bytes. maskFields and
// markLineStarts, which no portable build runs, have their reference in
// the portable family itself, a byte loop there.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "scan/portable/lineStarts.h"
#include "exactBytes.h"
#include "scan/scanShared.h"

namespace byteScans {

constexpr std::size_t longestBuffer = 40;

inline bool plainIsWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool plainIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline std::string shown(const char* begin, const char* end) {
    std::ostringstream text;
    text << std::hex;
    for (const char* p = begin; p != end; ++p) {
        text << ' ' << static_cast<unsigned>(static_cast<unsigned char>(*p));
    }
    return text.str();
}

// Every buffer of 0 to 40 bytes of `background`, with one byte of every
// value planted in every position, and every start `p` in it: test(begin, p,
// end) on each, until the first failure.
template <typename test>
void forEveryPlantedByte(std::string_view background, test&& check) {
    for (std::size_t length = 0; length <= longestBuffer; ++length) {
        const guardedBytes buffer = guardedBuffer(length);
        char* const begin = buffer.get();
        char* const end = begin + length;
        for (std::size_t i = 0; i < length; ++i) begin[i] = background[i % background.size()];
        const std::size_t positions = length == 0 ? 1 : length;
        for (std::size_t at = 0; at < positions; ++at) {
            const char kept = length == 0 ? 0 : begin[at];
            for (unsigned value = 0; value < (length == 0 ? 1u : 256u); ++value) {
                if (length != 0) begin[at] = static_cast<char>(value);
                for (const char* p = begin; p <= end; ++p) {
                    const testing::AssertionResult result = check(begin, p, end);
                    if (!result) {
                        ADD_FAILURE() << result.message() << "\n  bytes:" << shown(begin, end)
                                      << "\n  from byte " << (p - begin);
                        return;
                    }
                }
            }
            if (length != 0) begin[at] = kept;
        }
    }
}

// The eight bytes at `p` in a word, the first in the low byte, `fill` past
// `end`.
inline std::uint64_t plainWord(const char* p, const char* end, unsigned char fill = 0) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) {
        const unsigned char c = p + i < end ? static_cast<unsigned char>(p[i]) : fill;
        word = word << 8 | c;
    }
    return word;
}

// The usual coordinate the way readShortDecimal takes it: up to seven
// digits, then a point and more digits, fifteen bytes at most, not followed
// by an exponent letter; the significand the digits padded to sixteen.
inline shortDecimal plainShortDecimal(const char* p, const char* end) {
    shortDecimal none{0, 0, 0, nullptr};
    const auto at = [&](std::ptrdiff_t i) -> unsigned char {
        return p + i < end ? static_cast<unsigned char>(p[i]) : 0;
    };
    std::ptrdiff_t length = 0;
    std::string digits;
    while (plainIsDigit(at(length))) digits += static_cast<char>(at(length++));
    const std::size_t integerDigits = digits.size();
    if (integerDigits > 7) return none;
    if (at(length) == '.') {
        ++length;
        while (plainIsDigit(at(length))) digits += static_cast<char>(at(length++));
    }
    if (p == end || length > 15 || digits.empty()) return none;
    if (at(length) == 'e' || at(length) == 'E') return none;
    digits.resize(16, '0');
    std::uint32_t halves[2] = {0, 0};
    for (std::size_t i = 0; i < 16; ++i) halves[i / 8] = halves[i / 8] * 10 + (digits[i] - '0');
    return shortDecimal{halves[0], halves[1], static_cast<unsigned>(16 - integerDigits),
                        p + length};
}

// The usual vertex reference the way readShortIndex takes it: one to seven
// digits, then the end of the field (white space, or the end of the line)
// within sixteen bytes; a control character that is no white space before
// it makes it another field.
inline shortIndex plainShortIndex(const char* p, const char* end) {
    shortIndex none{0, nullptr};
    const auto at = [&](std::ptrdiff_t i) -> unsigned char {
        return p + i < end ? static_cast<unsigned char>(p[i]) : 0;
    };
    std::ptrdiff_t length = 0;
    std::uint32_t value = 0;
    while (length < 8 && plainIsDigit(at(length))) value = value * 10 + (at(length++) - '0');
    if (p == end || length == 0 || length > 7) return none;
    std::ptrdiff_t fieldEnd = length;
    while (fieldEnd < 16 && at(fieldEnd) > ' ') ++fieldEnd;
    if (p + fieldEnd >= end) {
        if (end - p > 16) return none;
        return shortIndex{value, end};
    }
    if (fieldEnd == 16) return none;
    if (!plainIsWhiteSpace(at(fieldEnd))) return none;
    return shortIndex{value, p + fieldEnd};
}

// The field at `p` the way readIndexUnbounded takes it, from indexUnboundedReach
// bytes: the digits among the first eight, their value where there are one
// to seven, and the bytes before the first one below '!'.
inline unboundedIndex plainUnboundedIndex(const char* p) {
    unboundedIndex result{0, 0, 0};
    while (result.digits < 8 && plainIsDigit(static_cast<unsigned char>(p[result.digits]))) {
        result.value = result.value * 10 + static_cast<std::uint32_t>(p[result.digits++] - '0');
    }
    while (result.fieldLength<indexUnboundedReach&& static_cast<unsigned char>(
               p[result.fieldLength])> ' ') {
        ++result.fieldLength;
    }
    return result;
}

// readIndexUnbounded reads a fixed number of bytes: every byte value in every
// one of them, in an allocation of exactly that many, against a plain loop.
template <typename reader>
void expectUnboundedIndexLikeByteLoop(const char* helper, reader readIndexUnbounded) {
    for (const char* background : {"1234567//1234567 12 3", "12//7 1/2/3 4\t5\r\n", "8"}) {
        SCOPED_TRACE(background);
        const std::size_t length = indexUnboundedReach;
        const guardedBytes buffer = guardedBuffer(length);
        char* const begin = buffer.get();
        const std::size_t backgroundLength = std::string_view(background).size();
        for (std::size_t start = 0; start < backgroundLength; ++start) {
            for (std::size_t i = 0; i < length; ++i) {
                begin[i] = background[(start + i) % backgroundLength];
            }
            for (std::size_t at = 0; at < length; ++at) {
                const char kept = begin[at];
                for (unsigned value = 0; value < 256; ++value) {
                    begin[at] = static_cast<char>(value);
                    const unboundedIndex expected = plainUnboundedIndex(begin);
                    const unboundedIndex read = readIndexUnbounded(begin);
                    const bool valued = expected.digits >= 1 && expected.digits <= 7;
                    if (read.digits != expected.digits ||
                        read.fieldLength != expected.fieldLength ||
                        (valued && read.value != expected.value)) {
                        ADD_FAILURE()
                            << helper << ": " << read.digits << " digits, value " << read.value
                            << ", field " << read.fieldLength << " instead of " << expected.digits
                            << ", " << expected.value << ", " << expected.fieldLength
                            << "\n  bytes:" << shown(begin, begin + length);
                        return;
                    }
                }
                begin[at] = kept;
            }
        }
    }
}

template <typename reader>
void expectShortDecimalLikeByteLoop(const char* helper, reader readShortDecimal) {
    for (const char* background :
         {"3141592653589793238462643", "12.5 -3.25 0.000001 9999999.", "1.2.3 .5e3 7. 8.e 99E1",
          "1234567.8901234 0.12345678901234567"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [&](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                const shortDecimal expected = plainShortDecimal(p, end);
                const shortDecimal read = readShortDecimal(begin, p, end);
                // The significand counts, not how it is split in two.
                const auto significand = [](const shortDecimal& d) {
                    return std::uint64_t{d.high} * 100000000u + d.low;
                };
                if (read.stop != expected.stop ||
                    (read.stop != nullptr &&
                     (significand(read) != significand(expected) || read.high >= 100000000u ||
                      read.low >= 1000000000u || read.fractionDigits != expected.fractionDigits))) {
                    return testing::AssertionFailure()
                           << helper << ": stop " << (read.stop == nullptr ? -1 : read.stop - p)
                           << ", " << read.high << ':' << read.low << " * 10^-"
                           << read.fractionDigits << " instead of stop "
                           << (expected.stop == nullptr ? -1 : expected.stop - p) << ", "
                           << expected.high << ':' << expected.low << " * 10^-"
                           << expected.fractionDigits;
                }
                return testing::AssertionSuccess();
            });
    }
}

template <typename reader>
void expectShortIndexLikeByteLoop(const char* helper, reader readShortIndex) {
    for (const char* background : {"1234567//1234567 12 3", "12//7 1/2/3 4\t5\r\n"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [&](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                const shortIndex expected = plainShortIndex(p, end);
                const shortIndex read = readShortIndex(begin, p, end);
                if (read.fieldEnd != expected.fieldEnd ||
                    (read.fieldEnd != nullptr && read.value != expected.value)) {
                    return testing::AssertionFailure()
                           << helper << ": field end "
                           << (read.fieldEnd == nullptr ? -1 : read.fieldEnd - p) << ", index "
                           << read.value << " instead of "
                           << (expected.fieldEnd == nullptr ? -1 : expected.fieldEnd - p) << ", "
                           << expected.value;
                }
                return testing::AssertionSuccess();
            });
    }
}

// spaceBits and nearSpaceBits read a fixed number of bytes, `length`: every
// byte value in every one of them, in an allocation of exactly that many,
// against a plain loop.
template <typename bits>
void expectSpaceBitsLikeByteLoop(const char* helper, bits spaceBits, std::ptrdiff_t bytes) {
    for (const char* background : {"v 915.546651 -348.020754 893.121986\nv 1 2 3\n", "  \t\r\n"}) {
        SCOPED_TRACE(background);
        const std::size_t length = static_cast<std::size_t>(bytes);
        const guardedBytes buffer = guardedBuffer(length);
        char* const begin = buffer.get();
        const std::size_t backgroundLength = std::string_view(background).size();
        for (std::size_t i = 0; i < length; ++i) begin[i] = background[i % backgroundLength];
        for (std::size_t at = 0; at < length; ++at) {
            const char kept = begin[at];
            for (unsigned value = 0; value < 256; ++value) {
                begin[at] = static_cast<char>(value);
                std::uint64_t expected = 0;
                for (std::size_t i = 0; i < length; ++i) {
                    expected |= std::uint64_t{begin[i] == ' '} << i;
                }
                const std::uint64_t found = spaceBits(begin);
                if (found != expected) {
                    ADD_FAILURE() << helper << ": " << std::hex << found << " instead of "
                                  << expected << "\n  bytes:" << shown(begin, begin + length);
                    return;
                }
            }
            begin[at] = kept;
        }
    }
}

template <typename find>
void expectWhiteSpaceSearchLikeByteLoop(const char* helper, find findWhiteSpace) {
    for (const char* background : {"1//23456789/12/-5abc", "1 2\t3\r\n"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [&](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                const char* expected = p;
                while (expected != end &&
                       !plainIsWhiteSpace(static_cast<unsigned char>(*expected))) {
                    ++expected;
                }
                const char* const found = findWhiteSpace(begin, p, end);
                if (found != expected) {
                    return testing::AssertionFailure() << helper << ": byte " << (found - p)
                                                       << " instead of " << (expected - p);
                }
                return testing::AssertionSuccess();
            });
    }
}

template <typename find>
void expectLineFeedSearchLikeByteLoop(const char* helper, find findLineFeed) {
    for (const char* background : {"v 1.5 -2.25 3\r", "f 1//2 3//4 5//6 # \n\n"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [&](const char*, const char* p, const char* end) -> testing::AssertionResult {
                const char* expected = p;
                while (expected != end && *expected != '\n') ++expected;
                if (expected == end) expected = nullptr;
                const char* const found = findLineFeed(p, end);
                if (found != expected) {
                    return testing::AssertionFailure()
                           << helper << ": byte " << (found == nullptr ? -1 : found - p)
                           << " instead of " << (expected == nullptr ? -1 : expected - p);
                }
                return testing::AssertionSuccess();
            });
    }
}

// The line feed far from the start, where the search takes longer steps:
// buffers of up to 160 bytes without one, or with one in any place, from
// every start, each in an allocation of exactly its size.
template <typename find>
void expectFarLineFeedSearchLikeByteLoop(const char* helper, find findLineFeed) {
    for (std::size_t length = 0; length <= 160; ++length) {
        const guardedBytes buffer = guardedBuffer(length);
        char* const begin = buffer.get();
        char* const end = begin + length;
        for (std::size_t feed = 0; feed <= length; ++feed) {  // `length`: none
            for (std::size_t i = 0; i < length; ++i) begin[i] = i == feed ? '\n' : '\x0b';
            for (const char* p = begin; p <= end; ++p) {
                const char* const expected =
                    feed < length && begin + feed >= p ? begin + feed : nullptr;
                const char* const found = findLineFeed(p, end);
                if (found != expected) {
                    ADD_FAILURE() << helper << ": byte " << (found == nullptr ? -1 : found - p)
                                  << " instead of " << (expected == nullptr ? -1 : expected - p)
                                  << " in " << length << " bytes from byte " << (p - begin);
                    return;
                }
            }
        }
    }
}

// markLineStarts judges each line start by its byte and the next: every
// pair of byte values in every pair of neighbouring places of its 33 bytes,
// in an allocation of exactly that many, against the reference, the
// portable family's plain byte loop.
template <typename mark>
void expectLineStartMarksLikeReference(const char* helper, mark markLineStarts) {
    const std::string_view background = "vn 0.5 1 0\n# v f\n";
    const std::size_t length = lineStartMarksBytes + 1;
    const guardedBytes buffer = guardedBuffer(length);
    char* const begin = buffer.get();
    for (std::size_t i = 0; i < length; ++i) begin[i] = background[i % background.size()];
    for (std::size_t at = 0; at + 1 < length; ++at) {
        const char keptFirst = begin[at];
        const char keptSecond = begin[at + 1];
        for (unsigned first = 0; first < 256; ++first) {
            for (unsigned second = 0; second < 256; ++second) {
                begin[at] = static_cast<char>(first);
                begin[at + 1] = static_cast<char>(second);
                const lineStartMarks expected = portableScan::markLineStarts(begin);
                const lineStartMarks found = markLineStarts(begin);
                if (found.feeds != expected.feeds || found.mayBeRecord != expected.mayBeRecord) {
                    ADD_FAILURE() << helper << ": " << std::hex << found.feeds << ", "
                                  << found.mayBeRecord << " instead of " << expected.feeds << ", "
                                  << expected.mayBeRecord
                                  << "\n  bytes:" << shown(begin, begin + length);
                    return;
                }
            }
        }
        begin[at] = keptFirst;
        begin[at + 1] = keptSecond;
    }
}

}  // namespace byteScans
