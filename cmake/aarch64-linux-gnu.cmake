# 64-bit ARM Linux cross build with Debian's g++-aarch64-linux-gnu, against the arm64 libraries
# installed beside the native ones through multiarch (tools/install-deps.sh). Programs built here
# run under user-mode qemu: the build's generators and the tests alike. qemu gets no -L: the
# multiarch loader and C library in /lib and /usr/lib/aarch64-linux-gnu are the ones to pair.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
