// plainDecimal: rounds a decimal without exponent, up to nineteen digits
// (significand * 10^-k), to the nearest float through one double
// multiplication, for the common coordinates.
//
// Refuses, by returning false, the rare numbers whose double lies so close
// to a point halfway between two floats that it could round to the other
// side; the exact reading decides those.
#pragma once

#include <cstdint>
#include <cstring>

namespace plainDecimalDetail {

// 10^-k rounded to the nearest double, for the digits after the point.
constexpr double negativePowersOfTen[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                          1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                          1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19};

// significand * 10^-k computed in doubles is off the exact decimal by at
// most three roundings of 2^-53 each, three units in the last place. The
// float nearest to it is the float nearest to the decimal unless a point
// halfway between two floats lies within those three units: then the two
// may round apart. The halfway points are where the 29 bits the float drops
// read 2^28; a margin of eight units leaves room to spare. Valid in the
// normal float range, which every number of up to nineteen digits without an
// exponent is in (zero included: its bits are all zero). The dropped bits
// are all in the low half of the double's 64: a 32-bit program tests them
// in one register. The vector families test two doubles at once with the
// same constants.
constexpr std::uint32_t droppedBits = (std::uint32_t{1} << 29) - 1;
constexpr std::uint32_t halfway = std::uint32_t{1} << 28;
constexpr std::uint32_t margin = 8;

inline bool mayRoundApart(double magnitude) {
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    return (static_cast<std::uint32_t>(bits) & droppedBits) - (halfway - margin) < 2 * margin;
}

// The nearest float, with the sign put in without a branch: it is as random
// as the data. Rounding is symmetric, so the sign may go into the double or
// into the float; each machine takes the one its registers hold in one
// piece.
inline float signedFloat(double magnitude, bool negative) {
    if (sizeof(void*) >= 8) {
        std::uint64_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        bits |= std::uint64_t{negative} << 63;
        double value;
        std::memcpy(&value, &bits, sizeof bits);
        return static_cast<float>(value);
    }
    const float rounded = static_cast<float>(magnitude);
    std::uint32_t bits;
    std::memcpy(&bits, &rounded, sizeof bits);
    bits |= std::uint32_t{negative} << 31;
    float value;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

}  // namespace plainDecimalDetail

// significand * 10^-fractionDigits, with the sign, as the nearest float.
// fractionDigits is at most 19, and so is the number of digits in all.
inline bool roundPlainDecimal(std::uint64_t significand, unsigned fractionDigits, bool negative,
                              float& value) {
    using namespace plainDecimalDetail;
    const double magnitude = static_cast<double>(significand) * negativePowersOfTen[fractionDigits];
    if (mayRoundApart(magnitude)) return false;
    value = signedFloat(magnitude, negative);
    return true;
}

// The same for a significand of sixteen digits given in two parts, high *
// 10^8 + low, high below 10^8 and low below 10^9 (shortDecimal): high *
// 10^8 is exact in a double, so the sum rounds once, as the conversion of
// the whole number would, and a 32-bit program needs no 64-bit integer for
// it.
inline bool roundShortDecimal(std::uint32_t high, std::uint32_t low, unsigned fractionDigits,
                              bool negative, float& value) {
    using namespace plainDecimalDetail;
    // Where 64-bit integers are native, one conversion of the whole.
    // Elsewhere each part, below 10^9, is taken as a signed 32-bit number,
    // which SSE2 converts in one step; an unsigned one would cost a detour.
    const double significand = sizeof(void*) >= 8
                                   ? static_cast<double>(std::uint64_t{high} * 100000000u + low)
                                   : static_cast<double>(static_cast<std::int32_t>(high)) * 1e8 +
                                         static_cast<double>(static_cast<std::int32_t>(low));
    const double magnitude = significand * negativePowersOfTen[fractionDigits];
    if (mayRoundApart(magnitude)) return false;
    value = signedFloat(magnitude, negative);
    return true;
}
