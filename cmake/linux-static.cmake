# The static command line's own libraries (liblzma, libarchive) are built natively with the
# machine's compiler; this file only names that build for tools/third_party/build.sh.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
