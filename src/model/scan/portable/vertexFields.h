// vertexFields: the usual vertex line read all at once, which 64-bit words
// do no faster than the coordinates read one by one (readShortDecimal):
// here every line is refused, and the caller reads it that way.
#pragma once

#include "../scanShared.h"

namespace portableScan {

// Refuses every line: null.
// REQUIRES: vertexFieldsReach bytes from `line` are readable (none is read).
template <typename coordinates>
inline const char* readVertexFields(const char*, coordinates&) {
    return nullptr;
}

}  // namespace portableScan
