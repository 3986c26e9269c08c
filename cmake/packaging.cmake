# Installing and packaging.
#
#   cmake --install build --prefix /usr/local
#   cmake --build build --target package      -> build/karvo-divar_<version>_<arch>.deb
#
# A package is made from a hardened release build (-DKARVO_HARDEN=ON,
# CMakeLists.txt), as Debian's own packages are:
#   scripts/build.sh build-package -DKARVO_HARDEN=ON -DBUILD_TESTING=OFF
#   cmake --build build-package --target package
#
# The program and the simulator go to bin/; the panel file, the label
# bitmaps and the window icon to share/karvo-divar, where the program finds
# them when they are not beside it (it looks in ../share/karvo-divar from its
# own folder, so any prefix works). A desktop entry, its icon and the
# AppStream metadata make it show up in desktop menus and software centres;
# the README, the copyright, the changelog and the man pages go where Debian
# keeps them, compressed as Debian does (gzip -9n: no name, no time stamp).
#
# The package's version is the build's (3.02 followed by the number of
# commits, cmake/build_version.cmake), read when the package is made, so a
# newer build always has a higher version.

set(KARVO_APP_ID org.karvo.divar)
set(KARVO_DATA_DIR share/karvo-divar) # must stay ../share/karvo-divar from bin/

install(TARGETS karvo-divar karvo-sensor-sim RUNTIME DESTINATION bin)

file(GLOB KARVO_LABEL_BITMAPS ${CMAKE_CURRENT_LIST_DIR}/../resources/*.bmp)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/KARVOZuvodE302.uir ${KARVO_LABEL_BITMAPS}
  ${CMAKE_CURRENT_LIST_DIR}/../resources/${KARVO_APP_ID}.png
  DESTINATION ${KARVO_DATA_DIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/${KARVO_APP_ID}.desktop
  DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/${KARVO_APP_ID}.svg
  DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/${KARVO_APP_ID}.png
  DESTINATION share/icons/hicolor/128x128/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../README.md ${CMAKE_CURRENT_LIST_DIR}/../resources/copyright
  DESTINATION share/doc/karvo-divar)
# The man pages are compressed when CMake configures, and again whenever one
# changes.
find_program(KARVO_GZIP gzip REQUIRED)
foreach(page karvo-divar.1 karvo-sensor-sim.1)
  set(source ${CMAKE_CURRENT_LIST_DIR}/../doc/${page})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND ${KARVO_GZIP} -9n -c ${source}
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_BINARY_DIR}/${page}.gz DESTINATION share/man/man1)
endforeach()
# The changelog names the build it comes with; the build writes it
# (cmake/build_version.cmake).
install(FILES ${KARVO_GENERATED_DIR}/changelog.gz DESTINATION share/doc/karvo-divar)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/${KARVO_APP_ID}.metainfo.xml
  DESTINATION share/metainfo)

# The Debian package. Its dependencies are worked out from the libraries the
# binaries link (dpkg-shlibdeps); the Qt platform plugins come with libqt6gui6,
# which that list holds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvo-divar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_KARVO_BUILD_VERSION_FILE ${KARVO_BUILD_VERSION_FILE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_version.cmake)
set(CPACK_PACKAGE_CONTACT "${KARVO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "configures and watches a KARVO laser light-band CCD line sensor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "KARVO-Divar talks to a KARVO line sensor over a serial port: it reads and\n"
  "sends the sensor's parameters, runs the live measurement with a bar graph\n"
  "and a strip chart, shows the CCD video signal, calibrates, exports and\n"
  "records. The package also holds karvo-sensor-sim, a simulated sensor on a\n"
  "pseudo-terminal.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
include(CPack)
if(NOT KARVO_HARDEN)
  message(STATUS "Packages of this build are not hardened (configure with -DKARVO_HARDEN=ON)")
endif()
