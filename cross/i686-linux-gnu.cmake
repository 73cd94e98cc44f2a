# 32-bit x86 Linux (g++-i686-linux-gnu, libc6-dev-i386-cross), run under
# qemu-i386. long double is the x87 format, as on x86-64, so the core computes
# with it; the compiler has no 128-bit integers, so the software type, when
# asked for, uses its portable wide arithmetic.
#
#   cmake -S . -B build-i686 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cross/i686-linux-gnu.cmake -DTARVELIN_WITH_UI=OFF
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARVELIN_CROSS_TRIPLE i686-linux-gnu)
set(TARVELIN_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
