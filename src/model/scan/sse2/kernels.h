// kernels: the byte scans of the field reader with SSE2, sixteen bytes at a
// time. Each function here gives what its namesake in scan/portable/ gives,
// on every byte of every line (the unit tests and a fuzz target compare
// them): the same marks and ends, and the same values where a value is
// given (readIndexUnbounded's where its `digits` is 1 to 7). Only
// readShortDecimal's significand may be split otherwise: high * 10^8 + low
// is the same value, but a digit of `high` may be left in `low`
// (scanShared.h). Like those, they read no byte before `begin` or from `end`
// on.
#pragma once

#include <emmintrin.h>

#include "fieldMasks.h"
#include "lineFeed.h"
#include "lineStarts.h"
#include "shortDecimal.h"
#include "shortIndex.h"
#include "spaces.h"
#include "vertexFields.h"
#include "whiteSpace.h"

namespace sse2Scan {

// Where registers are 64 bits wide, a polygon line's references are read
// side by side from masks of its bytes (maskFields). A 32-bit program keeps
// those masks in pairs of registers, of which it has eight, and holds so
// much of the reading on the stack that one field after another
// (readIndexUnbounded) is quicker there. The usual vertex line is read
// whole (readVertexFields) on both.
constexpr bool readsFieldsByMasks = sizeof(void*) >= 8;

// The multipliers of a polygon reference's digits are constants: x86 takes
// one in a single move, and read from memory they would be kept on the
// stack.
constexpr bool readsDigitWeightsFromMemory = false;

// Runs of lines that are no record ("vn", "vt") are passed over by
// markLineStarts, not found one line feed at a time: no line then waits for
// the end of the one before.
constexpr bool skipsLinesByMarks = true;

// Asks for the cache line at `p` ahead of its use. A mapped file streams
// in from memory, and the processor's own prefetching stops at every 4 KiB
// page; a hint that never faults, wherever it points.
inline void prefetch(const char* p) { _mm_prefetch(p, _MM_HINT_T0); }

}  // namespace sse2Scan
