# Cross build for IBM Z Linux (big-endian) with Debian's g++-s390x-linux-gnu,
# its tests run under Debian's qemu-user:
#   cmake -S . -B build-s390x --toolchain cmake/s390x-linux-gnu.cmake
# No binfmt registration is needed: every test that starts a program starts
# it through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(objcheck_triplet s390x-linux-gnu)
set(CMAKE_C_COMPILER ${objcheck_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${objcheck_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${objcheck_triplet})
# Programs run on the build machine; headers and libraries come from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's own C library and loader, from the cross compiler's packages.
find_program(OBJCHECK_QEMU qemu-s390x)
if(OBJCHECK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${OBJCHECK_QEMU}" -L /usr/${objcheck_triplet})
endif()
