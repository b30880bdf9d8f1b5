#include "numberPieces.h"

#include <charconv>
#include <cstring>

#include "digits.h"
#include "lineReader.h"

namespace {

// readFloat's cap on a written exponent: far past the float range, and no
// million-digit exponent overflows the arithmetic. A number's power of ten
// beyond it, either way, is past the float range whatever its 121 digits,
// which readFloat finds as well from the cap itself; written so, it needs
// no 64-bit division, which a 32-bit program would call a library for.
constexpr std::int64_t exponentCap = 1000000000;

bool isExponentLetter(char c) { return c == 'e' || c == 'E'; }

// One digit of the number's significand, before or after its point.
void takeDigit(floatPieces& number, char digit, bool afterPoint) {
    number.sawDigit = true;
    if (number.kept == 0 && digit == '0') {
        if (afterPoint) --number.scale;  // a leading zero moves only the point
    } else if (number.kept < keptFloatDigits) {
        number.digits[number.kept++] = digit;
        if (afterPoint) --number.scale;
    } else {
        if (!afterPoint) ++number.scale;
        number.sticky |= digit != '0';
    }
}

}  // namespace

const char* takeFloatText(floatPieces& number, const char* p, const char* const end) {
    using stage = floatPieces::stage;
    for (; p != end; ++p) {
        const char c = *p;
        switch (number.at) {
            case stage::sign:
                number.at = stage::integer;
                if (c == '+' || c == '-') {
                    number.negative = c == '-';
                    continue;
                }
                [[fallthrough]];
            case stage::integer:
                if (isDigit(c)) {
                    takeDigit(number, c, false);
                } else if (c == '.') {
                    number.at = stage::fraction;
                } else if (isExponentLetter(c) && number.sawDigit) {
                    number.at = stage::exponentStart;
                } else {
                    return p;
                }
                continue;
            case stage::fraction:
                if (isDigit(c)) {
                    takeDigit(number, c, true);
                } else if (isExponentLetter(c) && number.sawDigit) {
                    number.at = stage::exponentStart;
                } else {
                    return p;
                }
                continue;
            case stage::exponentStart:
                if (c == '+' || c == '-') {
                    number.negativeExponent = c == '-';
                    number.at = stage::exponentSign;
                    continue;
                }
                [[fallthrough]];
            case stage::exponentSign:
                if (!isDigit(c)) return p;
                number.at = stage::exponent;
                [[fallthrough]];
            case stage::exponent:
                if (!isDigit(c)) return p;
                if (number.exponent < exponentCap) {
                    number.exponent = number.exponent * 10 + (c - '0');
                }
                continue;
        }
    }
    return end;
}

// The number written anew in its fewest bytes, the kept digits and a power
// of ten, which readFloat rounds to the same float as the whole text.
bool finishFloat(const floatPieces& number, float& value) {
    using stage = floatPieces::stage;
    if (!number.sawDigit || number.at == stage::exponentStart || number.at == stage::exponentSign) {
        return false;
    }
    char text[1 + keptFloatDigits + 1 + 1 + 24];
    char* t = text;
    if (number.negative) *t++ = '-';
    if (number.kept == 0) {
        *t++ = '0';  // zero, whatever its exponent
    } else {
        std::memcpy(t, number.digits, number.kept);
        t += number.kept;
        // A last digit 1 stands for the digits dropped, not all zeros: no
        // float's halfway point lies between the two numbers.
        if (number.sticky) *t++ = '1';
        const std::int64_t power = number.scale - number.sticky +
                                   (number.negativeExponent ? -number.exponent : number.exponent);
        const auto capped = static_cast<std::int32_t>(power > exponentCap    ? exponentCap
                                                      : power < -exponentCap ? -exponentCap
                                                                             : power);
        *t++ = 'e';
        t = std::to_chars(t, text + sizeof text, capped).ptr;
    }
    return readFloat(text, t, value) == t;
}

const char* takeIndexText(indexPieces& index, const char* p, const char* const end) {
    if (!index.started && p != end) {
        index.started = true;
        index.negative = *p == '-';
        p += *p == '+' || *p == '-';
    }
    for (; p != end && isDigit(*p); ++p) {
        index.sawDigit = true;
        if (index.significant == 0 && *p == '0') continue;
        if (index.significant < sizeof index.firstDigits) {
            index.firstDigits[index.significant++] = *p;
            index.value = index.value * 10 + static_cast<unsigned>(*p - '0');
            continue;
        }
        // Past every vertex count: only its report needs the digits.
        if (index.longDigits.empty()) {
            index.longDigits.assign(index.firstDigits, sizeof index.firstDigits);
        }
        index.longDigits += *p;
        ++index.significant;
    }
    return p;
}

std::string_view indexDigits(const indexPieces& index) {
    if (index.significant > sizeof index.firstDigits) return index.longDigits;
    return std::string_view(index.firstDigits, index.significant);
}
