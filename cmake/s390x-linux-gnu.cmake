# Cross build for IBM Z Linux (big-endian) with Debian's g++-s390x-linux-gnu,
# its tests run under Debian's qemu-user:
#   cmake -S . -B build-s390x --toolchain cmake/s390x-linux-gnu.cmake
set(objcheck_triplet s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linuxCross.cmake)
