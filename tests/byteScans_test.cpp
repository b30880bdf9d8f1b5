// The helpers that scan a line's bytes several at a time, each against a
// plain loop over the same bytes, one byte at a time: every byte value in
// every position, every length and start from 0 to 40 bytes, a few
// backgrounds. The buffers are allocations of exactly their length, so that
// AddressSanitizer (the sanitizer build) sees any read past the end. A
// failing test names the helper whose trick went wrong, and the bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "digits.h"
#include "eightBytes.h"
#include "lineReader.h"
#include "shortDecimal.h"

namespace {

constexpr std::size_t longestBuffer = 40;

bool plainIsWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool plainIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string shown(const char* begin, const char* end) {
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
        const std::unique_ptr<char[]> buffer(new char[length]);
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
std::uint64_t plainWord(const char* p, const char* end, unsigned char fill = 0) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) {
        const unsigned char c = p + i < end ? static_cast<unsigned char>(p[i]) : fill;
        word = word << 8 | c;
    }
    return word;
}

unsigned char byteOf(std::uint64_t word, unsigned i) {
    return static_cast<unsigned char>(word >> (8 * i));
}

bool isMarked(std::uint64_t marks, unsigned i) { return (byteOf(marks, i) & 0x80) != 0; }

// Words of eight bytes: every value of one byte in every position against
// every value of the other seven, then every pair of neighbours against a
// few backgrounds, so that a carry or borrow out of one byte into the next
// is seen.
template <typename test>
void forEveryWord(test&& check) {
    for (unsigned background = 0; background < 256; ++background) {
        for (unsigned at = 0; at < 8; ++at) {
            for (unsigned value = 0; value < 256; ++value) {
                std::uint64_t word = eightBytes::everyByte * background;
                word &= ~(std::uint64_t{0xFF} << (8 * at));
                word |= std::uint64_t{value} << (8 * at);
                const testing::AssertionResult result = check(word);
                if (!result) {
                    ADD_FAILURE() << result.message() << "\n  word " << std::hex << word;
                    return;
                }
            }
        }
    }
    for (const unsigned background : {0x00u, 0x20u, 0x30u, 0x39u, 0x7Fu, 0x80u, 0xFFu}) {
        for (unsigned at = 0; at < 7; ++at) {
            for (unsigned pair = 0; pair < 65536; ++pair) {
                std::uint64_t word = eightBytes::everyByte * background;
                word &= ~(std::uint64_t{0xFFFF} << (8 * at));
                word |= std::uint64_t{pair} << (8 * at);
                const testing::AssertionResult result = check(word);
                if (!result) {
                    ADD_FAILURE() << result.message() << "\n  word " << std::hex << word;
                    return;
                }
            }
        }
    }
}

TEST(eightBytes, MarkBelowExclamationFindsTheFirstControlByte) {
    forEveryWord([](std::uint64_t word) -> testing::AssertionResult {
        const std::uint64_t marks = eightBytes::markBelowExclamation(word);
        for (unsigned i = 0; i < 8; ++i) {
            const bool below = byteOf(word, i) < 0x21;
            if (isMarked(marks, i) != below) {
                return testing::AssertionFailure()
                       << "markBelowExclamation: byte " << i << " marked " << isMarked(marks, i);
            }
            if (below) break;  // only the first mark is exact
        }
        if ((marks & ~eightBytes::highBits) != 0) {
            return testing::AssertionFailure() << "markBelowExclamation: bits besides marks";
        }
        return testing::AssertionSuccess();
    });
}

TEST(digits, NotDigitsMarksEveryByteThatIsNoDigit) {
    forEveryWord([](std::uint64_t word) -> testing::AssertionResult {
        const std::uint64_t values = word ^ (eightBytes::everyByte * '0');
        const std::uint64_t marks = digitDetail::notDigits(values);
        for (unsigned i = 0; i < 8; ++i) {
            if (isMarked(marks, i) == plainIsDigit(byteOf(word, i))) {
                return testing::AssertionFailure()
                       << "notDigits: byte " << i << " marked " << isMarked(marks, i);
            }
        }
        if ((marks & ~eightBytes::highBits) != 0) {
            return testing::AssertionFailure() << "notDigits: bits besides marks";
        }
        return testing::AssertionSuccess();
    });
}

TEST(digits, NotDigitsUpToHighByteIsExactUpToTheFirstByteAbove127) {
    forEveryWord([](std::uint64_t word) -> testing::AssertionResult {
        const std::uint64_t values = word ^ (eightBytes::everyByte * '0');
        const std::uint64_t marks = digitDetail::notDigitsUpToHighByte(values);
        for (unsigned i = 0; i < 8; ++i) {
            if (isMarked(marks, i) == plainIsDigit(byteOf(word, i))) {
                return testing::AssertionFailure()
                       << "notDigitsUpToHighByte: byte " << i << " marked " << isMarked(marks, i);
            }
            if (byteOf(word, i) > 127) break;
        }
        return testing::AssertionSuccess();
    });
}

TEST(digits, LeadingDigitsCountsTheRunAtTheStart) {
    forEveryWord([](std::uint64_t word) -> testing::AssertionResult {
        unsigned expected = 0;
        while (expected < 8 && plainIsDigit(byteOf(word, expected))) ++expected;
        const unsigned count = digitDetail::leadingDigits(word ^ (eightBytes::everyByte * '0'));
        if (count != expected) {
            return testing::AssertionFailure()
                   << "leadingDigits: " << count << " instead of " << expected;
        }
        return testing::AssertionSuccess();
    });
}

TEST(eightBytes, FirstMarkedIsTheFirstMarkedByte) {
    for (unsigned set = 1; set < 256; ++set) {
        std::uint64_t marks = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (set >> i & 1) marks |= std::uint64_t{0x80} << (8 * i);
        }
        unsigned expected = 0;
        while (!isMarked(marks, expected)) ++expected;
        ASSERT_EQ(eightBytes::firstMarked(marks), expected)
            << "firstMarked of " << std::hex << marks;
    }
}

TEST(eightBytes, LoadTailTakesTheLastBytesOfTheLine) {
    forEveryPlantedByte(
        "v 12.5 -7 1//2 \t\r",
        [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
            const std::ptrdiff_t count = end - p;
            if (end - begin < 8 || count < 1 || count > 7) return testing::AssertionSuccess();
            const std::uint64_t word = eightBytes::loadTail(end, count);
            if (word != plainWord(p, end)) {
                return testing::AssertionFailure()
                       << "loadTail of " << count << " bytes: " << std::hex << word;
            }
            return testing::AssertionSuccess();
        });
}

TEST(eightBytes, LoadSixteenTakesTheBytesFromItsStart) {
    forEveryPlantedByte(
        "v 12.5 -7 1//2 \t\r",
        [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
            eightBytes::sixteenBytes bytes{1, 1};
            const bool loaded = eightBytes::loadSixteen(begin, p, end, bytes);
            if (loaded != (p != end)) {
                return testing::AssertionFailure() << "loadSixteen says " << loaded;
            }
            if (loaded && (bytes.low != plainWord(p, end) ||
                           bytes.high != (end - p > 8 ? plainWord(p + 8, end) : 0))) {
                return testing::AssertionFailure()
                       << "loadSixteen: " << std::hex << bytes.low << ' ' << bytes.high;
            }
            return testing::AssertionSuccess();
        });
}

TEST(digits, ValueOfEightValuesEveryDigitInEveryPlace) {
    // Each digit in each place over a background of each digit, and the
    // largest and smallest runs.
    for (unsigned background = 0; background < 10; ++background) {
        for (unsigned at = 0; at < 8; ++at) {
            for (unsigned digit = 0; digit < 10; ++digit) {
                std::uint64_t values = 0;
                std::uint64_t expected = 0;
                for (int i = 0; i < 8; ++i) {
                    const unsigned d = static_cast<unsigned>(i) == at ? digit : background;
                    values |= std::uint64_t{d} << (8 * i);
                    expected = expected * 10 + d;
                }
                ASSERT_EQ(digitDetail::valueOfEight(values), expected)
                    << "valueOfEight of " << std::hex << values;
            }
        }
    }
}

// The run of digits at `p` the way readDigits reads it.
struct plainRun {
    std::size_t count = 0;
    std::uint64_t value = 0;  // wraps, as readDigits says
};

plainRun plainDigits(const char* p, const char* end, std::uint64_t value) {
    plainRun run;
    run.value = value;
    for (; p != end && plainIsDigit(static_cast<unsigned char>(*p)); ++p) {
        run.value = run.value * 10 + static_cast<unsigned>(*p - '0');
        ++run.count;
    }
    return run;
}

TEST(digits, ReadDigitsTakesTheRunAtItsStart) {
    for (const char* background : {"31415926535897932384626433832795", "12.5 7"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                const plainRun expected = plainDigits(p, end, 7);
                const char* moved = p;
                std::uint64_t value = 7;
                const std::size_t count = readDigits(begin, moved, end, value);
                if (count != expected.count || moved != p + count || value != expected.value) {
                    return testing::AssertionFailure()
                           << "readDigits: " << count << " digits, value " << value
                           << " instead of " << expected.count << ", " << expected.value;
                }
                return testing::AssertionSuccess();
            });
    }
}

// The usual coordinate the way readShortDecimal takes it: up to seven
// digits, then a point and more digits, fifteen bytes at most, not followed
// by an exponent letter; the significand the digits padded to sixteen.
shortDecimal plainShortDecimal(const char* p, const char* end) {
    shortDecimal none{0, 0, nullptr};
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
    std::uint64_t significand = 0;
    for (char c : digits) significand = significand * 10 + static_cast<unsigned>(c - '0');
    return shortDecimal{significand, static_cast<unsigned>(16 - integerDigits), p + length};
}

TEST(shortDecimal, ReadShortDecimalTakesOnlyTheUsualShape) {
    for (const char* background :
         {"3141592653589793238462643", "12.5 -3.25 0.000001 9999999.", "1.2.3 .5e3 7. 8.e 99E1",
          "1234567.8901234 0.12345678901234567"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                const shortDecimal expected = plainShortDecimal(p, end);
                const shortDecimal read = readShortDecimal(begin, p, end);
                if (read.stop != expected.stop ||
                    (read.stop != nullptr && (read.significand != expected.significand ||
                                              read.fractionDigits != expected.fractionDigits))) {
                    return testing::AssertionFailure()
                           << "readShortDecimal: stop "
                           << (read.stop == nullptr ? -1 : read.stop - p) << ", "
                           << read.significand << " * 10^-" << read.fractionDigits
                           << " instead of stop "
                           << (expected.stop == nullptr ? -1 : expected.stop - p) << ", "
                           << expected.significand << " * 10^-" << expected.fractionDigits;
                }
                return testing::AssertionSuccess();
            });
    }
}

TEST(lineReader, FindWhiteSpaceStopsAtTheFirstWhiteSpaceByte) {
    for (const char* background : {"1//23456789/12/-5abc", "1 2\t3\r\n"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                const char* expected = p;
                while (expected != end &&
                       !plainIsWhiteSpace(static_cast<unsigned char>(*expected))) {
                    ++expected;
                }
                const char* const found = findWhiteSpace(begin, p, end);
                if (found != expected) {
                    return testing::AssertionFailure() << "findWhiteSpace: byte " << (found - p)
                                                       << " instead of " << (expected - p);
                }
                return testing::AssertionSuccess();
            });
    }
}

}  // namespace
