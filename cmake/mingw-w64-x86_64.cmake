# Cross-building for 64-bit Windows with Debian's MinGW-w64 toolchain (the
# POSIX threading flavour, which C++'s threads need). Executables link the C++
# runtime, libgcc and winpthread statically, so each runs alone.
# PELLOMAR_WINDOWS_DEPS: a prefix holding what the build links (GoogleTest,
# the CLI11 headers), built or copied there by scripts/build-windows.sh.
# PELLOMAR_WINE: the Wine loader that runs the tests (default: wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PELLOMAR_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLOMAR_WINDOWS_DEPS PELLOMAR_WINE)

# Windows 10 calls; the lean headers; large test files need more sections.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWIN32_LEAN_AND_MEAN -DNOMINMAX -Wa,-mbig-obj")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT PELLOMAR_WINE)
  find_program(PELLOMAR_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
endif()
if(PELLOMAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLOMAR_WINE})
endif()
