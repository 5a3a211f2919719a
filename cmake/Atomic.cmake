# brenmoor_atomic: what a program needs to link the atomic operations the
# sources use (a one-byte compare-exchange is the smallest). Most targets
# inline them; some (riscv64) call into libatomic, which is then linked.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
set(brenmoor_atomic_probe [[
#include <atomic>
int main() {
    std::atomic<bool> flag{false};
    bool expected = false;
    return flag.compare_exchange_strong(expected, true) ? 0 : 1;
}
]])
add_library(brenmoor_atomic INTERFACE)
check_cxx_source_compiles("${brenmoor_atomic_probe}" BRENMOOR_ATOMIC_INLINE)
if(NOT BRENMOOR_ATOMIC_INLINE)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_LIBRARIES atomic)
  check_cxx_source_compiles("${brenmoor_atomic_probe}" BRENMOOR_ATOMIC_IN_LIBATOMIC)
  cmake_pop_check_state()
  if(NOT BRENMOOR_ATOMIC_IN_LIBATOMIC)
    message(FATAL_ERROR "a one-byte atomic compare-exchange links neither alone nor with libatomic")
  endif()
  target_link_libraries(brenmoor_atomic INTERFACE atomic)
endif()
