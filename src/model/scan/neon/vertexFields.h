// vertexFields: the usual vertex line read all at once. Not yet in NEON
// registers: here every line is refused, and the caller reads it as the
// coordinates side by side (readShortDecimal).
#pragma once

#include "../scanShared.h"

namespace neonScan {

// Refuses every line: a null stop.
// REQUIRES: vertexFieldsReach bytes from `line` are readable (none is read).
inline vertexFields readVertexFields(const char*) { return vertexFields{}; }

}  // namespace neonScan
