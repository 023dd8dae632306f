# Cross-compiles ogden-fit for 64-bit Windows with Debian's MinGW-w64 (posix
# threads): cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OGDEN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OGDEN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OGDEN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OGDEN_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OGDEN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One executable that needs no DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests run the .exe under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
