# 32-bit x86 Linux (g++-i686-linux-gnu, libc6-dev-i386-cross), run under
# qemu-i386. long double is the x87 format, as on x86-64, so the core computes
# with it; the compiler has no 128-bit integers, so the software type, when
# asked for, uses its portable wide arithmetic.
#
#   bash tools/cross_core.sh i686-linux-gnu   (GoogleTest for the target, then the preset
#   cross-i686-linux-gnu: the core's suite under qemu and its corpus compared)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARVELIN_CROSS_TRIPLE i686-linux-gnu)
set(TARVELIN_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
