# Debian package of the programs, their manual pages and the printer library: `cpack -G DEB`
# in a build folder configured with the install prefix the package is for (/usr, as
# scripts/package.sh does), so that the paths the manual pages name are the package's.
# The run-time dependencies come from dpkg-shlibdeps when it is there, else from the list
# below (the C++ run time, wide-character ncurses and, for school_tables sqlite, the SQLite
# library); the font the PDF output draws with is named either way.
set(CPACK_PACKAGE_NAME "school-reports")
set(CPACK_PACKAGE_VENDOR "School records suite")
set(CPACK_PACKAGE_CONTACT "School records maintainers <maintainers@school-reports.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "school records report programs (rosters, attendance) and a table tool")
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/description.txt CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_STRIP_FILES ON)
set(SR_PACKAGE_DEPENDS "fonts-dejavu-core")
find_program(SR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The programs load ncursesw only when the screen starts, so dpkg-shlibdeps does not see it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6, ${SR_PACKAGE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
  if(SQLite3_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsqlite3-0")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${SR_PACKAGE_DEPENDS}")
endif()
set(CPACK_GENERATOR "DEB")

# What Debian asks of every package: the licence in a machine-readable copyright file and
# the package's changelog, compressed, in its documentation folder. The changelog and the
# lintian overrides are the package's alone: they are installed only as the component
# debian_package, which the package adds to the rest and a plain cmake --install leaves out.
set(SR_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${SR_PACKAGE_DOC_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake)
sr_gzip_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog
             ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz package_changelog)
install(FILES ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz DESTINATION ${SR_PACKAGE_DOC_DIR}
        COMPONENT debian_package EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME}
        COMPONENT debian_package EXCLUDE_FROM_ALL)
# One package of everything a plain install puts in place and of the package's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian_package;/")
include(CPack)
