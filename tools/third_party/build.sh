#!/usr/bin/env bash
# Builds the libraries the Windows programs and the static Linux program link statically:
# liblzma (xz-utils) and libarchive for archives, libdivsufsort for the .uz block sort, all
# from Debian's own source packages of this release, with Debian's patches (the Linux program
# takes the release's liblzma.a).
#
#   tools/third_party/build.sh TOOLCHAIN_FILE PREFIX
#
# The sources are fetched once into build/third_party-src (apt-get source with a deb-src list
# of our own; the machine's apt configuration is left as it is); each build folder builds
# them once into PREFIX (lib/ and include/), and PREFIX/stamp says it is done, naming what it
# holds: a folder built before a library was added builds again.
set -euo pipefail
toolchain=$(realpath "$1")
prefix=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
sources="$root/build/third_party-src"
# What is fetched, by Debian's source package names; the versions are the release's own.
packages=(xz-utils libarchive libdivsufsort)
holds="${packages[*]}"

[[ -f "$prefix/stamp" && "$(cat "$prefix/stamp")" == "$holds" ]] && exit 0

fetch() {
    mkdir -p "$sources"
    # Two builds may start at once (the test command builds both targets side by side).
    exec 9>"$sources.lock"
    flock 9
    [[ -f "$sources/fetched" && "$(cat "$sources/fetched")" == "$holds" ]] && return 0
    local work
    work=$(mktemp -d "$sources/fetch.XXXXXX")
    local release
    release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$work/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian $release main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $release-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $release-security main
LIST
    mkdir -p "$work/lists/partial"
    local apt=(apt-get -q -o Dir::Etc::SourceList="$work/sources.list"
        -o Dir::Etc::SourceParts=/nonexistent -o Dir::State::Lists="$work/lists"
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
    "${apt[@]}" update >/dev/null
    (cd "$work" && "${apt[@]}" source --download-only "${packages[@]}" >/dev/null)
    for p in "${packages[@]}"; do
        rm -rf "${sources:?}/$p"
        # The newest of the release's versions; dpkg-source applies Debian's patches.
        local dsc
        dsc=$(ls "$work"/"${p}"_*.dsc | sort -V | tail -1)
        dpkg-source --no-check -x "$dsc" "$sources/$p" >/dev/null
    done
    rm -rf "$work"
    echo "$holds" >"$sources/fetched"
    flock -u 9
}

fetch
build="$prefix/build"
rm -rf "$build"
mkdir -p "$build"
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)

# The static Linux program links the release's own liblzma.a (liblzma-dev); xz's CMake build
# does not generate for Linux. The Windows builds build it.
lzma_library="$prefix/lib/liblzma.a" lzma_include="$prefix/include"
if [[ "$(basename "$toolchain")" == linux-static.cmake ]]; then
    lzma_library=$(gcc -print-file-name=liblzma.a) lzma_include=/usr/include
    [[ -f "$lzma_library" ]] || { echo "build.sh: liblzma.a is missing (liblzma-dev)" >&2; exit 1; }
else
    cmake -S "$sources/xz-utils" -B "$build/xz" "${common[@]}" >"$build/xz.log"
    cmake --build "$build/xz" --target liblzma >>"$build/xz.log"
    for component in liblzma_Runtime liblzma_Development; do
        cmake --install "$build/xz" --component "$component" >>"$build/xz.log"
    done
fi

# Only what reading a download needs: zip, rar, 7z and tar, deflate and LZMA. The check of
# ZLIB_WINAPI runs a test program, which cmake can only run through Wine (in a prefix of its
# own; an x86 program does not start there, which gives the same answer: mingw's zlib is no
# WINAPI build).
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cmake -S "$sources/libarchive" -B "$build/libarchive" "${common[@]}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 \
    -DLIBLZMA_LIBRARY="$lzma_library" -DLIBLZMA_INCLUDE_DIR="$lzma_include" \
    -DZLIB_USE_STATIC_LIBS=ON -DCMAKE_C_FLAGS=-DLZMA_API_STATIC \
    -DENABLE_LZMA=ON -DENABLE_ZLIB=ON -DENABLE_BZip2=OFF -DENABLE_LZ4=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF \
    -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF \
    -DENABLE_XATTR=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
    -DENABLE_COVERAGE=OFF -DENABLE_WERROR=OFF >"$build/libarchive.log"
cmake --build "$build/libarchive" --target archive_static >>"$build/libarchive.log"
mkdir -p "$prefix/lib" "$prefix/include"
# Named libarchive_static.a where the platform's import library takes libarchive.a (Windows).
for built in libarchive_static.a libarchive.a; do
    if [[ -f "$build/libarchive/libarchive/$built" ]]; then
        cp "$build/libarchive/libarchive/$built" "$prefix/lib/libarchive.a"
        break
    fi
done
[[ -f "$prefix/lib/libarchive.a" ]] || { echo "build.sh: libarchive was not built" >&2; exit 1; }
cp "$sources/libarchive/libarchive/archive.h" "$sources/libarchive/libarchive/archive_entry.h" \
    "$prefix/include/"

# The suffix sort, 32-bit indexes only, no OpenMP (the programs sort blocks side by side
# themselves).
cmake -S "$sources/libdivsufsort" -B "$build/divsufsort" "${common[@]}" \
    -DBUILD_DIVSUFSORT64=OFF -DUSE_OPENMP=OFF -DBUILD_EXAMPLES=OFF -DWITH_LFS=OFF \
    >"$build/divsufsort.log"
cmake --build "$build/divsufsort" >>"$build/divsufsort.log"
# Its install puts the header in a multiarch folder; the two files are all there is.
cp "$build/divsufsort/lib/libdivsufsort.a" "$prefix/lib/"
cp "$build/divsufsort/include/divsufsort.h" "$prefix/include/"
[[ -f "$prefix/lib/libdivsufsort.a" && -f "$prefix/include/divsufsort.h" ]] ||
    { echo "build.sh: libdivsufsort was not built" >&2; exit 1; }
rm -rf "$build"
echo "$holds" >"$prefix/stamp"
