# 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu), x87
# arithmetic. The programs run on the x86-64 kernel through the target's own
# dynamic loader and libraries, so the i386 C library need not be installed.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib)
