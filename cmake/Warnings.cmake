# Warnings every target links PRIVATE.
add_library(brenmoor_warnings INTERFACE)
target_compile_options(brenmoor_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow                 # a local hides a member or global of the same name
  -Wconversion             # implicit narrowing, including float to int
  -Wsign-conversion        # implicit signed/unsigned changes
  -Wdouble-promotion       # float silently widened: roundings nobody meant
  -Wold-style-cast         # casts that hide what they convert
  -Wimplicit-fallthrough   # a switch case runs into the next
  -Wnull-dereference)      # paths the optimiser proves dereference null
if(BRENMOOR_WERROR)
  target_compile_options(brenmoor_warnings INTERFACE -Werror)
endif()
