# libarchive reads the downloads' archives (zip, rar, 7z, tar), and libdivsufsort sorts the
# .uz blocks. The host links Debian's libarchive-dev and libdivsufsort-dev. Debian packages no Windows build of it, so each Windows build folder builds
# one, static, from Debian's own source packages, once (tools/third_party/build.sh), and the
# programs hold it as they hold zlib; so does the static command line for any Linux, whose
# build has only what reading and writing archives needs.
if(WIN32 OR TARNBROOK_STATIC)
  set(TB_THIRD_PARTY ${CMAKE_BINARY_DIR}/third_party)
  set(TB_THIRD_PARTY_TOOLCHAIN ${CMAKE_TOOLCHAIN_FILE})
  if(TARNBROOK_STATIC)
    set(TB_THIRD_PARTY_TOOLCHAIN ${CMAKE_SOURCE_DIR}/cmake/linux-static.cmake)
  endif()
  # The script returns at once when the folder holds what it builds (its stamp names them).
  message(STATUS "Libraries for ${CMAKE_SYSTEM_PROCESSOR} in ${TB_THIRD_PARTY}")
  execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/tools/third_party/build.sh ${TB_THIRD_PARTY_TOOLCHAIN} ${TB_THIRD_PARTY}
    RESULT_VARIABLE TB_THIRD_PARTY_RESULT)
  if(NOT TB_THIRD_PARTY_RESULT EQUAL 0)
    message(FATAL_ERROR "tools/third_party/build.sh failed (${TB_THIRD_PARTY_RESULT}); its logs are in ${TB_THIRD_PARTY}/build")
  endif()
  add_library(tb_liblzma STATIC IMPORTED)
  set(TB_LIBLZMA ${TB_THIRD_PARTY}/lib/liblzma.a)
  if(TARNBROOK_STATIC)
    # The release's own (liblzma-dev), which the library was built against.
    execute_process(COMMAND gcc -print-file-name=liblzma.a OUTPUT_VARIABLE TB_LIBLZMA
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set_target_properties(tb_liblzma PROPERTIES IMPORTED_LOCATION ${TB_LIBLZMA})
  add_library(LibArchive::LibArchive STATIC IMPORTED)
  set_target_properties(LibArchive::LibArchive PROPERTIES
    IMPORTED_LOCATION ${TB_THIRD_PARTY}/lib/libarchive.a
    INTERFACE_INCLUDE_DIRECTORIES ${TB_THIRD_PARTY}/include
    INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
    # Its hashes use the CryptoAPI on Windows (advapi32, a system DLL).
    INTERFACE_LINK_LIBRARIES "tb_liblzma;ZLIB::ZLIB;$<$<BOOL:${WIN32}>:advapi32>")
  add_library(Divsufsort::Divsufsort STATIC IMPORTED)
  set_target_properties(Divsufsort::Divsufsort PROPERTIES
    IMPORTED_LOCATION ${TB_THIRD_PARTY}/lib/libdivsufsort.a
    INTERFACE_INCLUDE_DIRECTORIES ${TB_THIRD_PARTY}/include)
else()
  find_package(LibArchive REQUIRED)
  # The .uz block sort: Debian's libdivsufsort-dev, whose header is in the multiarch folder.
  find_path(TB_DIVSUFSORT_INCLUDE divsufsort.h REQUIRED)
  find_library(TB_DIVSUFSORT_LIBRARY divsufsort REQUIRED)
  add_library(Divsufsort::Divsufsort UNKNOWN IMPORTED)
  set_target_properties(Divsufsort::Divsufsort PROPERTIES
    IMPORTED_LOCATION ${TB_DIVSUFSORT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${TB_DIVSUFSORT_INCLUDE})
endif()
