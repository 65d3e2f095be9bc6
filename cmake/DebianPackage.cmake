# The Linux build's package: `cmake --build --preset host --target package` makes
# tarnbrook_<version>_amd64.deb with /usr/bin/tarnbrook, the manual page, the bash completion
# and the README, copyright and changelog as its documentation. The dependencies are computed
# from the binary by dpkg-shlibdeps; the version is the project's.
# The documentation folder is the package's, not the project's.
set(CMAKE_INSTALL_DOCDIR share/doc/tarnbrook)
include(GNUInstallDirs)

set(TB_DEB_STAGE ${CMAKE_BINARY_DIR}/deb-stage)
file(MAKE_DIRECTORY ${TB_DEB_STAGE})
# Debian compresses manual pages and changelogs with gzip -9n (no name, no time stamp).
add_custom_command(
  OUTPUT ${TB_DEB_STAGE}/tarnbrook.1.gz ${TB_DEB_STAGE}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/tarnbrook.1 > ${TB_DEB_STAGE}/tarnbrook.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/debian/changelog > ${TB_DEB_STAGE}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/tarnbrook.1 ${PROJECT_SOURCE_DIR}/docs/debian/changelog
  VERBATIM)
add_custom_target(tarnbrook_package_files ALL
                  DEPENDS ${TB_DEB_STAGE}/tarnbrook.1.gz ${TB_DEB_STAGE}/changelog.gz)

install(TARGETS tarnbrook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TB_DEB_STAGE}/tarnbrook.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/bash-completion/tarnbrook
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/debian/copyright
              ${TB_DEB_STAGE}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnbrook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tarnbrook developers <developers@tarnbrook.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarnbrook.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tidies the download cache of Unreal engine games")
# The long description; CPack puts the summary before it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "When a game of the Unreal engine family (Unreal Tournament 2004, UT99,
Killing Floor and their siblings) downloads a package from a server, it
keeps it in its Cache folder under a generated name and notes the real name
in Cache/cache.ini. tarnbrook lists those packages, tells which are installed
already, moves them into the game's folders under their real names, deletes
them, removes the lines of files the game purged, and writes the files that
redirect servers offer players, rewriting the index without changing any
other byte of it.")
set(CPACK_PACKAGE_FILE_NAME tarnbrook_${PROJECT_VERSION}_amd64)
include(CPack)
