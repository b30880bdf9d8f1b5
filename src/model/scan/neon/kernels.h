// kernels: the byte scans of the field reader with NEON, sixteen bytes at a
// time, for every AArch64 processor. Each function here gives exactly what
// its namesake in scan/portable/ gives, on every byte of every line (the
// unit tests and a fuzz target compare them); like those, they read no byte
// before `begin` or from `end` on.
#pragma once

#include <arm_neon.h>

#include "lineFeed.h"
#include "lineStarts.h"
#include "shortDecimal.h"
#include "shortIndex.h"
#include "spaces.h"
#include "whiteSpace.h"

namespace neonScan {

// Runs of lines that are no record ("vn", "vt") are passed over by
// markLineStarts, not found one line feed at a time: no line then waits for
// the end of the one before.
constexpr bool skipsLinesByMarks = true;

// Neither standard C++ nor arm_neon.h has a prefetch hint: the processor's
// own prefetching has to do.
inline void prefetch(const char*) {}

}  // namespace neonScan
