# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu,
# its tests run under Debian's qemu-user:
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake
# No binfmt registration is needed: every test that starts a program starts
# it through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(objcheck_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${objcheck_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${objcheck_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${objcheck_triplet})
# Programs run on the build machine; headers and libraries come from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's own C library and loader, from the cross compiler's packages.
find_program(OBJCHECK_QEMU qemu-aarch64)
if(OBJCHECK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${OBJCHECK_QEMU}" -L /usr/${objcheck_triplet})
endif()
