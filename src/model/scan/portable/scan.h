// scan: the byte scans this build uses, the portable ones, for processors
// without SSE2 or NEON or a build configured with OBJCHECK_PORTABLE: the
// build puts this folder on the include path.
#pragma once

#include "kernels.h"

namespace scan = portableScan;
