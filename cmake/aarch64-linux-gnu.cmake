# Cross-building for 64-bit ARM Linux with Debian's cross compiler; libpng and giflib come
# from Debian's arm64 packages (multiarch), and the built programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# The arm64 libraries live under /usr/lib/aarch64-linux-gnu, outside the cross root.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# The loader comes from the cross root (libc6-arm64-cross) and the C library must come from
# the same build of glibc. With -L alone, qemu finds /lib/aarch64-linux-gnu/libc.so.6 of the
# arm64 multiarch package (there for libpng-dev:arm64, a later Debian revision) before the
# cross root's copy, and the two disagree on the loader's private data: the first
# pthread_create then loops forever over the stack cache's list (the --views batch hung
# before its first picture, deaf to SIGTERM as it starts a thread with the cleanup signals
# held). The library path makes the loader take every glibc library from the cross root.
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-aarch64;-L;/usr/aarch64-linux-gnu;-E;LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
