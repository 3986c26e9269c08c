# Names the build: run by the build on every build (cmake -P), so that each
# commit gives a new name without configuring again.
#
#   BASE_VERSION  the program's version as the window shows it (3.02)
#   SOURCE_DIR    the source tree, a git work tree or not
#   HEADER        the C header to write (KARVO_BUILD_VERSION, KARVO_BUILD_COMMIT)
#   CPACK_FILE    the CMake file the package reads its version from
#   CHANGELOG     the package's changelog to write (gzip -9n), naming the build
#   CONTACT       who makes the package, for the changelog
#
# The build's version is the base version followed by the number of commits
# (3.02.412), so every package built later has a higher version; the commit
# is the abbreviated hash, with "-modified" when tracked files differ from it.
# Outside a git work tree (a source archive) they are BASE_VERSION.0 and
# "unknown". A file is written only when its text changes, so nothing is
# compiled again while the commit stays the same.

cmake_minimum_required(VERSION 3.25)

set(commit_count 0)
set(commit unknown)
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-list --count HEAD
    OUTPUT_VARIABLE out RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND out MATCHES "^[0-9]+$")
    set(commit_count ${out})
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT changes STREQUAL "")
      string(APPEND commit "-modified")
    endif()
  endif()
endif()
set(build_version ${BASE_VERSION}.${commit_count})

file(CONFIGURE OUTPUT ${HEADER} @ONLY CONTENT
"// Written by cmake/build_version.cmake at build time; do not edit.
#pragma once
#define KARVO_BUILD_VERSION \"@build_version@\"
#define KARVO_BUILD_COMMIT \"@commit@\"
")
file(CONFIGURE OUTPUT ${CPACK_FILE} @ONLY CONTENT
"# Written by cmake/build_version.cmake at build time; do not edit.
set(KARVO_BUILD_VERSION @build_version@)
")

# Debian's changelog of a native package: one entry for the build, dated
# with its commit (so the same commit gives the same bytes).
if(CHANGELOG)
  set(date "Thu, 01 Jan 1970 00:00:00 +0000")
  if(GIT_PROGRAM AND NOT commit STREQUAL "unknown")
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} log -1 --format=%cD
      OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(text "karvo-divar (${build_version}) unstable; urgency=medium

  * Build ${build_version} of KARVO-Divar ${BASE_VERSION} (commit ${commit}).

 -- ${CONTACT}  ${date}
")
  string(REGEX REPLACE "\\.gz$" "" plain ${CHANGELOG})
  set(old "")
  if(EXISTS ${plain})
    file(READ ${plain} old)
  endif()
  if(NOT old STREQUAL text OR NOT EXISTS ${CHANGELOG})
    file(WRITE ${plain} "${text}")
    execute_process(COMMAND gzip -9n -c ${plain} OUTPUT_FILE ${CHANGELOG}
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
