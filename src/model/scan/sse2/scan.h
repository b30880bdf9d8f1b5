// scan: the byte scans this build uses, SSE2's, chosen where the compiler
// has SSE2: the build puts this folder on the include path.
#pragma once

#include "kernels.h"

namespace scan = sse2Scan;
