// exactFloat: the reading of any number, however many digits or however
// large its exponent, correctly rounded to a float.
//
// The slow way, kept apart from readFloat's common case so that the common
// case stays small. Same rules as readFloat; refuses what readFloat refuses
// (no inf, nan, hexadecimal, no overflow to infinity).
#pragma once

// Reads the number that starts at `start` (its sign, if any, included) and
// returns where it ends, or null when there is no number there or it
// overflows.
const char* readFloatExactly(const char* start, const char* end, float& value);
