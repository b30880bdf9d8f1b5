// vertexFields: the usual vertex line read all at once, which 64-bit words
// do no faster than the coordinates read one by one (readShortDecimal):
// here every line is refused, and the caller reads it that way.
#pragma once

#include "../scanShared.h"

namespace portableScan {

// Refuses every line: a null stop.
// REQUIRES: vertexFieldsReach bytes from `line` are readable (none is read).
inline vertexFields readVertexFields(const char*) { return vertexFields{}; }

}  // namespace portableScan
