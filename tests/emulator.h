// emulator: the processor emulator that a cross build's tests run the
// programs under (qemu-aarch64, qemu-s390x), empty in a native build and
// under Wine. For the few tests that the emulator itself breaks: each says
// beside its exclusion how.
#pragma once

#include <string_view>

#ifdef OBJCHECK_EMULATOR
constexpr std::string_view emulator = OBJCHECK_EMULATOR;
#else
constexpr std::string_view emulator;
#endif
