# 64-bit IBM Z Linux with Debian's cross compiler (g++-s390x-linux-gnu):
# big-endian, long double IEEE binary128. The programs run under qemu-user
# (qemu-s390x) with the target's libraries.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
