# The download: Tarnbrook-<version>.zip with x86/Quillfen.exe, x64/Quillfen.exe, the command
# line tarnbrook.exe beside each, and the README,
# made by the package target of the win32 build. Both exes keep the name Quillfen.exe, as the
# program takes its name from its file. The x64 exe comes from the win64 preset's build folder,
# which the packaging configures and builds first when needed.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  set(TB_WIN64_BUILD ${PROJECT_SOURCE_DIR}/build/win64)
  install(CODE "
    if(NOT EXISTS \"${TB_WIN64_BUILD}/CMakeCache.txt\")
      execute_process(COMMAND \"${CMAKE_COMMAND}\" --preset win64
                      WORKING_DIRECTORY \"${PROJECT_SOURCE_DIR}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"cannot configure the win64 build in ${TB_WIN64_BUILD}\")
      endif()
    endif()
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${TB_WIN64_BUILD}\" --target Quillfen
                            tarnbrook RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"cannot build the x64 Quillfen.exe in ${TB_WIN64_BUILD}\")
    endif()
  ")
  install(PROGRAMS ${TB_WIN64_BUILD}/app/Quillfen.exe ${TB_WIN64_BUILD}/cli/tarnbrook.exe
          DESTINATION x64)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Tarnbrook)
  set(CPACK_PACKAGE_VENDOR "The Tarnbrook developers")
  set(CPACK_PACKAGE_FILE_NAME Tarnbrook-${PROJECT_VERSION})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
endif()
