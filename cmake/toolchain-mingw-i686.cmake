# Cross-compiles for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686); ctest runs
# the resulting programs under Wine.
#
#   cmake -S . -B build/mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
#
# (or the "mingw" preset, which also builds GoogleTest from its sources and leaves out GMP).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The posix thread model: GoogleTest needs std::mutex, which the win32 model of GCC 12 lacks.
set(EUCLID_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${EUCLID_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EUCLID_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${EUCLID_MINGW_TARGET}-windres)

# Libraries and headers come from the cross sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${EUCLID_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run-time (libgcc, libstdc++, winpthread) linked in, so that each .exe runs on
# its own, under Wine or on Windows, with no DLL of the toolchain beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
