# The command line for any Linux distribution (SteamOS, Fedora, Arch, ...):
# `cmake --build --preset static --target tarball` makes
# tarnbrook-<version>-linux-x86_64.tar.gz with the statically linked tarnbrook (libarchive,
# liblzma, zlib and the C and C++ runtimes inside), the manual page, the bash completion and
# the README, in one folder of that name.
set(TB_TARBALL_NAME tarnbrook-${PROJECT_VERSION}-linux-x86_64)
set(TB_TARBALL_STAGE ${CMAKE_BINARY_DIR}/tarball/${TB_TARBALL_NAME})
set(TB_TARBALL ${CMAKE_BINARY_DIR}/${TB_TARBALL_NAME}.tar.gz)
add_custom_command(
  OUTPUT ${TB_TARBALL}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/tarball
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TB_TARBALL_STAGE}/bash-completion
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarnbrook> ${TB_TARBALL_STAGE}/tarnbrook
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/tarnbrook.1
          ${PROJECT_SOURCE_DIR}/README.md ${TB_TARBALL_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/bash-completion/tarnbrook
          ${TB_TARBALL_STAGE}/bash-completion
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/tarball
          ${CMAKE_COMMAND} -E tar czf ${TB_TARBALL} ${TB_TARBALL_NAME}
  DEPENDS tarnbrook ${PROJECT_SOURCE_DIR}/docs/tarnbrook.1 ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/docs/bash-completion/tarnbrook
  VERBATIM)
add_custom_target(tarball DEPENDS ${TB_TARBALL})
