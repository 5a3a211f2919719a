# What `make install` puts in place: the program and its manual page, and the
# library with its header and a CMake package, so that another project can
# find_package(Brenmoor) and link Brenmoor::brenmoor.
include(CMakePackageConfigHelpers)

install(TARGETS brenmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES brenmoor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(BRENMOOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brenmoor)
# One archive holds the whole core; only the public target is exported.
install(TARGETS brenmoor_api EXPORT BrenmoorTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/brenmoor DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT BrenmoorTargets NAMESPACE Brenmoor:: DESTINATION ${BRENMOOR_CMAKE_DIR})
configure_package_config_file(cmake/BrenmoorConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfig.cmake INSTALL_DESTINATION ${BRENMOOR_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfigVersion.cmake
        DESTINATION ${BRENMOOR_CMAKE_DIR})
