// The portable helpers that scan a line's bytes eight at a time, each
// against a plain loop over the same bytes, one byte at a time: every byte
// value in every position, every length and start from 0 to 40 bytes, a few
// backgrounds (byteScans.h). The buffers are allocations of exactly their
// length, so that AddressSanitizer (the sanitizer build) sees any read past
// the end. A failing test names the helper whose trick went wrong, and the
// bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "byteScans.h"
#include "digits.h"
#include "eightBytes.h"
#include "scan/portable/kernels.h"

namespace {

using namespace byteScans;

// Bytes are counted from the low end of the word, so byte 0 is the lowest eight bits on a machine
// of either byte order: byteOf(0x2211, 1) is 0x22. `i` must stay below 8, because a shift by 64 is
// undefined.
unsigned char byteOf(std::uint64_t word, unsigned i) {
    return static_cast<unsigned char>(word >> (8 * i));
}

// Only the top bit of a byte counts as its mark. The seven bits below it are ignored here, so a
// test that allows no other bits has to compare with highBits itself.
bool isMarked(std::uint64_t marks, unsigned i) { return (byteOf(marks, i) & 0x80) != 0; }

// Words of eight bytes: every value of one byte in every position against
// every value of the other seven, then every pair of neighbours against a
// few backgrounds, so that a carry or borrow out of one byte into the next
// is seen.
template <typename test>
void forEveryWord(test&& check) {
    // This sweep makes 256 * 8 * 256 = 524288 words.
    for (unsigned background = 0; background < 256; ++background) {
        for (unsigned at = 0; at < 8; ++at) {
            for (unsigned value = 0; value < 256; ++value) {
                std::uint64_t word = eightBytes::everyByte * background;
                // The place is cleared before the value goes in, since OR alone would mix the two:
                // value 0x05 over background 0x30 would come out as 0x35.
                word &= ~(std::uint64_t{0xFF} << (8 * at));
                word |= std::uint64_t{value} << (8 * at);
                const testing::AssertionResult result = check(word);
                if (!result) {
                    // ADD_FAILURE does not end the function, so the return after it does. One
                    // broken helper then gives one message with its first bad word instead of a
                    // flood of them.
                    ADD_FAILURE() << result.message() << "\n  word " << std::hex << word;
                    return;
                }
            }
        }
    }
    // The backgrounds are zero, the space, the first and last digit, the two values on either side
    // of the top bit, and all bits set.
    for (const unsigned background : {0x00u, 0x20u, 0x30u, 0x39u, 0x7Fu, 0x80u, 0xFFu}) {
        // A pair fills bytes `at` and `at` + 1, so the last start is 6. From 7 its upper half
        // would be shifted out of the word.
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
        // The loop may have stopped at the first mark, but this test still covers the whole word:
        // later bytes may be marked wrongly, yet no bit other than a top bit may be set.
        if ((marks & ~eightBytes::highBits) != 0) {
            return testing::AssertionFailure() << "markBelowExclamation: bits besides marks";
        }
        return testing::AssertionSuccess();
    });
}

TEST(digits, NotDigitsMarksEveryByteThatIsNoDigit) {
    forEveryWord([](std::uint64_t word) -> testing::AssertionResult {
        // The XOR turns '0' to '9' into 0 to 9 and every other byte into 10 or more: ':' (0x3A)
        // becomes 0x0A and '/' (0x2F) becomes 0x1F.
        const std::uint64_t values = word ^ (eightBytes::everyByte * '0');
        const std::uint64_t marks = digitDetail::notDigits(values);
        for (unsigned i = 0; i < 8; ++i) {
            // A mark means "no digit", so the two answers must differ, and equality is the
            // failure.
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
            // The break comes after the comparison, so the first byte above 127 must still be
            // marked itself. Only the bytes after it are left unchecked.
            if (byteOf(word, i) > 127) break;
        }
        return testing::AssertionSuccess();
    });
}

TEST(digits, LeadingDigitsCountsTheRunAtTheStart) {
    forEveryWord([](std::uint64_t word) -> testing::AssertionResult {
        // The count stops at 8 for a word of nothing but digits. The bound is tested before
        // byteOf, which could not take 8.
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
    // Each bit of `set` stands for one marked byte: 0x14 marks bytes 2 and 4, so 2 is expected.
    // The loop starts at 1 because without a mark the search below would run past byte 7.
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
            // loadTail is tried only on lines of at least eight bytes with 1 to 7 of them left,
            // and other places pass untested. In a line of 12 bytes that leaves the starts 5 to
            // 11.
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
            // Both halves start as 1, not 0, so that a half the function forgets to write is seen
            // where zero is expected.
            portableScan::sixteenBytes bytes{1, 1};
            const bool loaded = portableScan::loadSixteen(begin, p, end, bytes);
            // The load must succeed exactly when at least one byte is left.
            if (loaded != (p != end)) {
                return testing::AssertionFailure() << "loadSixteen says " << loaded;
            }
            // With 11 bytes left, `low` holds the first eight and `high` the other three. With
            // eight or fewer, `high` must be zero, and p + 8 is not formed, as it could point past
            // the end.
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
                    // The lowest byte is the leading digit, as it is when text is loaded with its
                    // first byte lowest. Over background 0, a 5 at place 0 means 50000000 and at
                    // place 7 just 5. The bytes hold 0 to 9, not characters.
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
    // Leading zeros count too, so this can exceed the number of digits in the value.
    std::size_t count = 0;
    std::uint64_t value = 0;  // wraps, as readDigits says
};

// `value` is what was read before `p`, and the run continues it: 7 followed by "12" gives 712.
// With no digit at `p` it comes back unchanged and the count is 0.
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
    // The first background has more digits than 64 bits can hold, so the wrapped value is compared
    // as well. The second has short runs ended by a point and a space.
    for (const char* background : {"31415926535897932384626433832795", "12.5 7"}) {
        SCOPED_TRACE(background);
        forEveryPlantedByte(
            background,
            [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
                // A start value other than 0 shows whether readDigits carries on from the value it
                // is given or starts afresh.
                const plainRun expected = plainDigits(p, end, 7);
                // readDigits moves the pointer it is given, so it gets a copy, and `p` stays as
                // the place to measure from.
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

TEST(shortDecimal, ReadShortDecimalTakesOnlyTheUsualShape) {
    expectShortDecimalLikeByteLoop("portableScan::readShortDecimal",
                                   portableScan::readShortDecimal<>);
}

TEST(shortIndex, ReadShortIndexTakesOnlyTheUsualField) {
    expectShortIndexLikeByteLoop("portableScan::readShortIndex", portableScan::readShortIndex);
}

TEST(shortIndex, ReadIndexUnboundedFindsTheDigitsAndTheFieldEnd) {
    expectUnboundedIndexLikeByteLoop("portableScan::readIndexUnbounded",
                                     portableScan::readIndexUnbounded);
}

TEST(whiteSpace, FindWhiteSpaceStopsAtTheFirstWhiteSpaceByte) {
    expectWhiteSpaceSearchLikeByteLoop("portableScan::findWhiteSpace",
                                       portableScan::findWhiteSpace);
}

TEST(eightBytes, ByteBitsMarksExactlyTheBytesEqualToIt) {
    for (const unsigned byte : {0x00u, 0x01u, 0x20u, 0x7Fu, 0x80u, 0xFFu}) {
        forEveryPlantedByte(
            "v 1 2\x01\x21\x7f\x80\xff\x00",
            [byte](const char*, const char* p, const char* end) -> testing::AssertionResult {
                // A load takes eight bytes from `p`, so places with fewer left are passed over: in
                // a line of 40 bytes the last one tried is 32.
                if (end - p < 8) return testing::AssertionSuccess();
                // Bit i of the result answers for p[i]. In an unchanged "v 1 2" line the spaces at
                // 1 and 3 give bits 1 and 3 for byte 0x20.
                const unsigned bits = eightBytes::byteBits(eightBytes::load(p), byte & 0xFF);
                for (unsigned i = 0; i < 8; ++i) {
                    // Where char is signed, 0xFF would compare as -1 and never equal `byte`, hence
                    // the cast.
                    if (((bits >> i) & 1) != (static_cast<unsigned char>(p[i]) == byte)) {
                        return testing::AssertionFailure()
                               << "byteBits for byte " << byte << ": bit " << i;
                    }
                }
                return testing::AssertionSuccess();
            });
    }
}

TEST(spaces, SpaceBitsMarksEverySpace) {
    // Both functions go through the same comparison, each with the constant that belongs to it, so
    // the two must not be swapped.
    expectSpaceBitsLikeByteLoop("portableScan::spaceBits", portableScan::spaceBits, spaceBitsBytes);
    expectSpaceBitsLikeByteLoop("portableScan::nearSpaceBits", portableScan::nearSpaceBits,
                                nearSpaceBitsBytes);
}

TEST(spaces, LowestBitIsTheFirstSetBitInEitherHalf) {
    for (unsigned place = 0; place < 64; ++place) {
        // The one must be 64 bits wide, because a plain int cannot be shifted to the upper places.
        const std::uint64_t bit = std::uint64_t{1} << place;
        EXPECT_EQ(lowestBit(bit), place);
        // Higher bits must not change the answer. For place 3 the three values are 0x8,
        // 0x8000000000000018 and all bits from 3 up. At place 63 the shifted bit drops out and the
        // lone bit remains. Zero has no lowest bit and is not tried.
        EXPECT_EQ(lowestBit(bit | (bit << 1) | (std::uint64_t{1} << 63)), place);
        EXPECT_EQ(lowestBit(~(bit - 1)), place);
    }
}

TEST(lineFeed, FindLineFeedStopsAtTheFirstLineFeed) {
    // The same search has to pass two separate comparisons, so a change to findLineFeed must
    // satisfy both.
    expectLineFeedSearchLikeByteLoop("portableScan::findLineFeed", portableScan::findLineFeed);
    expectFarLineFeedSearchLikeByteLoop("portableScan::findLineFeed", portableScan::findLineFeed);
}

// The reference the vector families' markLineStarts are held to, on lines
// of every kind: a line start may be a record unless its first byte is a
// line feed, or it is no white space and either no "v" or "f" or followed
// by no white space.
TEST(lineStarts, TheReferenceTakesEveryLineWhoseFirstTwoBytesMayStartARecord) {
    const std::string_view text = "v 1\nvn 2\nf\tx\n# f\n v\n\nfv\nf\rv\x80\nxy\x01\x01";
    ASSERT_EQ(text.size(), std::size_t{lineStartMarksBytes} + 1);
    std::uint32_t feeds = 0;
    std::uint32_t starts = 0;
    for (std::size_t i = 0; i < lineStartMarksBytes; ++i) {
        feeds |= std::uint32_t{text[i] == '\n'} << i;
        if (i == 0 || text[i - 1] == '\n') starts |= std::uint32_t{1} << i;
    }
    const lineStartMarks marks = portableScan::markLineStarts(text.data());
    EXPECT_EQ(marks.feeds, feeds);
    // Of the line starts: "v 1", "f\tx", " v", "f\r"; not "vn 2", "# f", the
    // empty line, "fv", "xy".
    const std::uint32_t records = (1u << 0) | (1u << 9) | (1u << 17) | (1u << 24);
    EXPECT_EQ(marks.mayBeRecord & starts, records);
}

}  // namespace
