# What `make install` puts in place, in the folders GNUInstallDirs chose for
# the prefix at configure time, and what the packages hold, by component:
#   program      the program, its manual page, shell completions, licence and
#                changelog;
#   development  the library with its headers, a CMake package for
#                find_package(Brenmoor) and brenmoor.pc for pkg-config;
#   library      with BUILD_SHARED_LIBS, the shared library itself.
include(CMakePackageConfigHelpers)
find_program(BRENMOOR_GZIP gzip REQUIRED)
find_program(BRENMOOR_AWK awk REQUIRED)
set(BRENMOOR_CONTACT "The Brenmoor developers <brenmoor@example.org>"
    CACHE STRING "The maintainer that the changelog and the packages name")

# gzip -9n: the smallest file, with no name or time stamp in it.
function(brenmoor_gzip source output)
  get_filename_component(name ${output} NAME_WLE)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gzip/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gzip
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${BRENMOOR_GZIP} -9nf ${copy}
    COMMAND ${CMAKE_COMMAND} -E rename ${copy}.gz ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

# The manual page with the project's version in its title line.
configure_file(brenmoor.1 ${PROJECT_BINARY_DIR}/brenmoor.1 @ONLY)
set(BRENMOOR_MANUAL_PAGE ${PROJECT_BINARY_DIR}/brenmoor.1)
brenmoor_gzip(${BRENMOOR_MANUAL_PAGE} ${PROJECT_BINARY_DIR}/brenmoor.1.gz)
# CHANGELOG.md's releases as a Debian changelog.
set(debian_changelog ${PROJECT_BINARY_DIR}/changelog)
set(changelog_script ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.awk)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND sh -c "\"$1\" -v package=brenmoor -v \"maintainer=$2\" -f \"$3\" \"$4\" > \"$5\""
          sh ${BRENMOOR_AWK} ${BRENMOOR_CONTACT} ${changelog_script}
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${debian_changelog}
  DEPENDS ${changelog_script} ${PROJECT_SOURCE_DIR}/CHANGELOG.md VERBATIM)
brenmoor_gzip(${debian_changelog} ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(brenmoor_documents ALL
                  DEPENDS ${PROJECT_BINARY_DIR}/brenmoor.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)

# Each package's licence and changelog, where Debian keeps them.
function(brenmoor_install_documents package component)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

install(TARGETS brenmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${PROJECT_BINARY_DIR}/brenmoor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)
brenmoor_install_documents(brenmoor program)

# Where each shell looks for a command's completion: bash-completion and
# fish under the data folder, zsh on its function path (Debian's vendor
# folder for a /usr install). A -D option sets any of them.
if(TARGET brenmoor_completion_files)
  if(NOT DEFINED BRENMOOR_BASH_COMPLETION_DIR)
    set(BRENMOOR_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  endif()
  if(NOT DEFINED BRENMOOR_ZSH_COMPLETION_DIR)
    set(BRENMOOR_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
      set(BRENMOOR_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    endif()
  endif()
  if(NOT DEFINED BRENMOOR_FISH_COMPLETION_DIR)
    set(BRENMOOR_FISH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  endif()
  foreach(shell bash zsh fish)
    string(TOUPPER ${shell} upper)
    install(FILES ${BRENMOOR_COMPLETION_${shell}} DESTINATION ${BRENMOOR_${upper}_COMPLETION_DIR}
            COMPONENT program)
  endforeach()
endif()

# One library holds the whole core; only its target is exported.
set(BRENMOOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brenmoor)
install(TARGETS brenmoor_api EXPORT BrenmoorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                NAMELINK_COMPONENT development
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/brenmoor COMPONENT development)
install(EXPORT BrenmoorTargets NAMESPACE Brenmoor:: DESTINATION ${BRENMOOR_CMAKE_DIR}
        COMPONENT development)
get_target_property(BRENMOOR_LIBRARY_TYPE brenmoor_api TYPE)
configure_package_config_file(cmake/BrenmoorConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfig.cmake INSTALL_DESTINATION ${BRENMOOR_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/BrenmoorConfigVersion.cmake
        DESTINATION ${BRENMOOR_CMAKE_DIR} COMPONENT development)

# brenmoor.pc names the prefix the files are installed under, which
# cmake --install --prefix may change: it is written at install time from a
# file with everything else filled in now. An archive names what it needs
# for a static link; the shared library carries its own.
set(BRENMOOR_PC_PREFIX "@BRENMOOR_PC_PREFIX@")
set(BRENMOOR_PC_PRIVATE "")
if(BRENMOOR_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(BRENMOOR_PC_PRIVATE "Requires.private: libpng libtiff-4\nLibs.private: -pthread")
endif()
configure_file(cmake/brenmoor.pc.in ${CMAKE_CURRENT_BINARY_DIR}/brenmoor.pc.in @ONLY)
install(CODE "set(BRENMOOR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/brenmoor.pc.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/brenmoor.pc\" @ONLY)"
        COMPONENT development)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/brenmoor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)
brenmoor_install_documents(brenmoor-dev development)
set(BRENMOOR_LIBRARY_PACKAGE libbrenmoor${PROJECT_VERSION_MAJOR})
if(BRENMOOR_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
  brenmoor_install_documents(${BRENMOOR_LIBRARY_PACKAGE} library)
endif()
