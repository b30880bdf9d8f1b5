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
// exponent is in (zero included: its bits are all zero).
inline bool mayRoundApart(std::uint64_t bits) {
    constexpr std::uint64_t droppedBits = (std::uint64_t{1} << 29) - 1;
    constexpr std::uint64_t halfway = std::uint64_t{1} << 28;
    constexpr std::uint64_t margin = 8;
    return (bits & droppedBits) - (halfway - margin) < 2 * margin;
}

}  // namespace plainDecimalDetail

// significand * 10^-fractionDigits, with the sign, as the nearest float.
// fractionDigits is at most 19, and so is the number of digits in all.
inline bool roundPlainDecimal(std::uint64_t significand, unsigned fractionDigits, bool negative,
                              float& value) {
    using namespace plainDecimalDetail;
    const double magnitude = static_cast<double>(significand) * negativePowersOfTen[fractionDigits];
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    if (mayRoundApart(bits)) return false;
    // The sign put in without a branch: it is as random as the data.
    bits |= std::uint64_t{negative} << 63;
    double signedValue;
    std::memcpy(&signedValue, &bits, sizeof bits);
    value = static_cast<float>(signedValue);
    return true;
}
