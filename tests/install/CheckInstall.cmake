# Installs the build into a scratch prefix and checks that the programs and the man page are
# there, and that the man page formats without warnings.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DMANPAGE=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

include(GNUInstallDirs)
foreach(f ${CMAKE_INSTALL_BINDIR}/pdxtool ${CMAKE_INSTALL_BINDIR}/vantir
          ${CMAKE_INSTALL_MANDIR}/man1/pdxtool.1)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -ww -z "${MANPAGE}" ERROR_VARIABLE warnings
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR warnings)
    message(FATAL_ERROR "pdxtool.1 does not format cleanly: ${warnings}")
  endif()
endif()
