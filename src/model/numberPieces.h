// numberPieces: the numbers of a line that arrives in pieces, a coordinate
// or a polygon reference's index, read as their bytes come, so that a field
// of any length is read in memory of a fixed size: no field is held for
// the next piece.
//
// A coordinate keeps its first keptFloatDigits significant digits, whether
// any digit after them is not zero, and its power of ten: its nearest
// float depends on nothing else, as no point halfway between two floats
// has more significant digits. An index keeps its value while it has up to
// nineteen significant digits; past them it is larger than any vertex
// count, and only the digits that its report prints are kept, which is the
// report's own text. Leading zeros are dropped as they come, in both.
// Refuses nothing: a text that is no number gives what readFloat gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// More than the 113 significant digits of any float's halfway point.
constexpr std::size_t keptFloatDigits = 120;

// A coordinate whose text may go on in the next piece. The value is
// digits * 10^(scale + exponent), up to a last digit 1 for `sticky`.
struct floatPieces {
    enum class stage : unsigned char {
        sign,           // nothing taken yet: a sign, a digit or a point may come
        integer,        // digits before the point
        fraction,       // digits after it
        exponentStart,  // the exponent letter: a sign or a digit must come
        exponentSign,   // its sign: a digit must come
        exponent,       // its digits
    };
    stage at = stage::sign;
    bool negative = false;
    bool sawDigit = false;
    bool sticky = false;  // a significant digit past the kept ones is not zero
    bool negativeExponent = false;
    std::size_t kept = 0;       // significant digits in `digits`
    std::int64_t scale = 0;     // the power of ten of the last kept digit's place
    std::int64_t exponent = 0;  // as written, up to a cap far past any float
    char digits[keptFloatDigits];
};

// Takes the bytes from `p` that go on with the number, as readFloat would
// take them from its start; returns the first that does not, or `end` when
// all of them do and the number may go on in the next piece.
const char* takeFloatText(floatPieces& number, const char* p, const char* end);

// The value of a number taken to its end, as readFloat gives it from its
// whole text: false where that is no number or is beyond the float range.
bool finishFloat(const floatPieces& number, float& value);

// A polygon reference's index whose field may go on in the next piece.
struct indexPieces {
    bool started = false;  // the sign's place is past
    bool negative = false;
    bool sawDigit = false;
    std::size_t significant = 0;  // its significant digits so far
    std::uint64_t value = 0;      // while it has up to nineteen of them
    char firstDigits[19];         // those nineteen
    std::string longDigits;       // all of them, once there are more
};

// Takes the index's sign and digits from `p`; returns the first byte that
// is neither, or `end` when the digits may go on in the next piece.
const char* takeIndexText(indexPieces& index, const char* p, const char* end);

// The index's digits as its report names them, without leading zeros
// (empty for zero).
std::string_view indexDigits(const indexPieces& index);
