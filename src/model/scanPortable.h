// scanPortable: the byte scans of the field reader in plain C++, eight bytes
// at a time in 64-bit words: for processors without SSE2, and the reading
// that the vector scans of scanSse2.h are held to.
#pragma once

#include "lineFeed.h"
#include "shortDecimal.h"
#include "shortIndex.h"
#include "spaces.h"
#include "whiteSpace.h"

namespace portableScan {

using ::findByte;
using ::findLineFeed;
using ::findWhiteSpace;
using ::nearSpaceBits;
using ::readRoomyIndex;
using ::readShortDecimal;
using ::readShortIndex;
using ::spaceBits;

// Standard C++ has no prefetch hint: the processor's own prefetching has to
// do.
inline void prefetch(const char*) {}

}  // namespace portableScan
