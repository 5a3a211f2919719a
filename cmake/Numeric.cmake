# The floating-point flags every target is built with (linked PRIVATE, and by
# the tests): the output is bit-exact, so every operation must round as
# written: no fused multiply-add and never fast-math.
add_library(brenmoor_numeric INTERFACE)
target_compile_options(brenmoor_numeric INTERFACE -ffp-contract=off -fno-fast-math)
# SSE3 gives fisttp, a long double to integer truncation that needs no change
# of the x87 rounding mode (much faster, same results). Only x86 has x87.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$" AND NOT EMSCRIPTEN)
  target_compile_options(brenmoor_numeric INTERFACE -msse3)
endif()
# Options for a file whose output bytes come from double arithmetic: on
# 32-bit x86 it runs on SSE, rounding every step to double as the other
# targets do, not in the x87's extended registers.
set(BRENMOOR_DOUBLE_ARITHMETIC "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" AND NOT EMSCRIPTEN)
  set(BRENMOOR_DOUBLE_ARITHMETIC -mfpmath=sse)
endif()
