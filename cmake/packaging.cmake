# Debian package of the programs, their manual pages and the printer library:
# `cpack -G DEB` in the build folder. The run-time dependencies come from dpkg-shlibdeps
# when it is there, with wide-character ncurses added (loaded at run time), else from the list
# below.
set(CPACK_PACKAGE_NAME "school-reports")
set(CPACK_PACKAGE_VENDOR "School records suite")
set(CPACK_PACKAGE_CONTACT "School records maintainers <maintainers@school-reports.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "school records report programs (rosters, attendance) and a table tool")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
find_program(SR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The programs load ncursesw only when the screen starts, so dpkg-shlibdeps does not see it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()
set(CPACK_GENERATOR "DEB")
include(CPack)
