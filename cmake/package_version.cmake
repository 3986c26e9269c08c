# Read by CPack when it makes the package: the package takes the version of
# the build it packs (written by cmake/build_version.cmake on every build).
if(EXISTS "${CPACK_KARVO_BUILD_VERSION_FILE}")
  include("${CPACK_KARVO_BUILD_VERSION_FILE}")
  set(CPACK_PACKAGE_VERSION ${KARVO_BUILD_VERSION})
endif()
