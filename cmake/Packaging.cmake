# `make package`: the Debian packages of a build configured for /usr, one per
# component of cmake/Install.cmake (brenmoor, brenmoor-dev and, for a shared
# build, libbrenmoorN), named NAME_VERSION_ARCH.deb, and the source tarball
# brenmoor-VERSION.tar.gz.
set(CPACK_PACKAGE_NAME brenmoor)
set(CPACK_PACKAGE_VENDOR "The Brenmoor developers")
set(CPACK_PACKAGE_CONTACT "${BRENMOOR_CONTACT}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each package's description has a first line of its own.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME brenmoor)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "invent the surface of a planet and draw it as an image
Brenmoor cuts a sphere again and again along random great circles, raising
one side and lowering the other, picks a sea level for the share of water
asked for, grows polar ice caps and draws the planet in one of nine
projections as an interlaced GIF or a PNG, a rotating globe, or a 16-bit
heightmap. It asks its nine questions on standard input or takes them as
options; the same answers always give the same file, byte for byte.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME brenmoor-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libpng-dev, libtiff-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "library that invents planets - development files
The planets of the brenmoor program from C++20: build a planet from its
answers, read its heights and colours, draw it in a projection and write
every file the program writes, in threads at once. This package holds the
library, its header, a CMake package for find_package(Brenmoor) and a
pkg-config file.")

# A shared build's library package: its shlibs file for the packages built
# on it, and ldconfig run by a trigger.
if(BRENMOOR_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
  list(APPEND CPACK_COMPONENTS_ALL library)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${BRENMOOR_LIBRARY_PACKAGE})
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)
  set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library that invents planets
The shared library of the planets of the brenmoor program.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${BRENMOOR_LIBRARY_PACKAGE} (= ${PROJECT_VERSION})")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME brenmoor-${PROJECT_VERSION})
# What .gitignore leaves out (the pictures a run leaves at the top), and the
# repository itself.
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/[.]git(/|$)" "^${PROJECT_SOURCE_DIR}/build/"
    "^${PROJECT_SOURCE_DIR}/tests/web/node_modules/" "^${PROJECT_SOURCE_DIR}/tests/npm/node_modules/"
    "^${PROJECT_SOURCE_DIR}/[^/]*[.]gif$")
include(CPack)
