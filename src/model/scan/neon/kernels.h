// kernels: the byte scans of the field reader with NEON, sixteen bytes at a
// time, for every AArch64 processor. Each function here gives what its
// namesake in scan/portable/ gives, on every byte of every line (the unit
// tests and a fuzz target compare them): the same marks and ends, and the
// same values where a value is given (readIndexUnbounded's where its
// `digits` is 1 to 7). Only readShortDecimal's significand may be split
// otherwise: high * 10^8 + low is the same value, but a digit of `high` may
// be left in `low` (scanShared.h). Like those, they read no byte before
// `begin` or from `end` on.
#pragma once

#include <arm_neon.h>

#include "fieldMasks.h"
#include "lineFeed.h"
#include "lineStarts.h"
#include "shortDecimal.h"
#include "shortIndex.h"
#include "spaces.h"
#include "vertexFields.h"
#include "whiteSpace.h"

namespace neonScan {

// A polygon line's references are read side by side from masks of its
// bytes (maskFields).
constexpr bool readsFieldsByMasks = true;

// The multipliers of a polygon reference's digits are read from memory once
// a line: as constants, GCC builds each anew for every reference (a move
// and keeps) rather than hold it in a register.
constexpr bool readsDigitWeightsFromMemory = true;

// Runs of lines that are no record ("vn", "vt") are passed over by
// markLineStarts, not found one line feed at a time: no line then waits for
// the end of the one before.
constexpr bool skipsLinesByMarks = true;

// Neither standard C++ nor arm_neon.h has a prefetch hint: the processor's
// own prefetching has to do.
inline void prefetch(const char*) {}

}  // namespace neonScan
