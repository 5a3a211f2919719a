# WebAssembly with Debian's emscripten (long double is IEEE binary128 in
# software); the programs and the module run under node. em++ runs node for
# its JavaScript passes: with Debian's packages under a newer node it needs
# NODE_PATH=/usr/share/nodejs to find acorn (the Makefile sets it).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
