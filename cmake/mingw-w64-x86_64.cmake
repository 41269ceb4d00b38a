# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix threads variant of the compiler: std::thread and std::mutex (GoogleTest uses
# them) come with it. The C++ and GCC run times are linked into each program, and so is the
# threads library, so that a program needs no DLL that Windows does not ship itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SR_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${SR_MINGW_PREFIX}-gcc-posix ${SR_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${SR_MINGW_PREFIX}-g++-posix ${SR_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${SR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes the static forms of libstdc++, libgcc and winpthread; the system's own DLLs
# (kernel32, msvcrt) stay shared, as every Windows program has them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test programs run under Wine on this machine (ctest uses it as the emulator).
find_program(SR_WINE NAMES wine wine64)
if(SR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SR_WINE})
endif()
