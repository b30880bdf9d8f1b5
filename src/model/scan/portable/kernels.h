// kernels: the byte scans of the field reader in plain C++, eight bytes at a
// time in 64-bit words, for processors without SSE2 or NEON. Each function
// here has a namesake in SSE2's and NEON's families (scan/sse2/, scan/neon/)
// that gives the same results: the same marks and ends, and the same values
// where a value is given (readIndexUnbounded's where its `digits` is 1 to
// 7). Only readShortDecimal's significand may be split otherwise: its
// value, high * 10^8 + low, is the same, but a vector family's may leave a
// digit of `high` in `low` (scanShared.h). Every family is held to one plain
// reading of each scan, a byte at a time: tests/byteScans.h's, but for
// maskFields and markLineStarts, which no portable build runs and whose
// reference is the byte loop here.
#pragma once

#include "fieldMasks.h"
#include "lineFeed.h"
#include "lineStarts.h"
#include "shortDecimal.h"
#include "shortIndex.h"
#include "spaces.h"
#include "vertexFields.h"
#include "whiteSpace.h"

namespace portableScan {

// Whether a polygon line's references are read side by side from masks of
// its bytes (maskFields). Not here: made eight bytes at a time in 64-bit
// words, the masks of 64 bytes take more instructions than the fields' own
// loads that they replace, so the portable build reads one reference after
// another (readIndexUnbounded); its maskFields is the plain reference that
// the vector ones are held to.
constexpr bool readsFieldsByMasks = false;

// The multipliers of a polygon reference's digits are constants.
constexpr bool readsDigitWeightsFromMemory = false;

// Whether the line loop passes over runs of lines by markLineStarts. Not
// here: the C library's memchr, vectorised on nearly every processor, finds
// each line's end sooner than words of eight bytes mark the line starts,
// and as soon as a search of each line feed in such words that looks at the
// next line's first two bytes, which runs more instructions than memchr
// and the usual line's tests. So the portable build takes such lines one
// by one; its markLineStarts is the plain reference that the vector ones
// are held to.
constexpr bool skipsLinesByMarks = false;

// Standard C++ has no prefetch hint: the processor's own prefetching has to
// do.
inline void prefetch(const char*) {}

}  // namespace portableScan
