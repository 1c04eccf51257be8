# The web build's toolchain: Debian's emscripten, the programs for the browser.
#   cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE=platform/host/web/toolchain.cmake
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Exceptions carry a program's halt out of its loops; emscripten catches none unless told.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(KORVANT_TESTS OFF CACHE BOOL "")
set(KORVANT_BENCH OFF CACHE BOOL "")
