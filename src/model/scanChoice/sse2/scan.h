// scan: the byte scans this build uses, chosen when it is configured (the
// folder of this file is on the include path): SSE2's.
#pragma once

#include "../../scanSse2.h"

namespace scan = sse2Scan;
