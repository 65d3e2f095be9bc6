# Sourced by the scripts that make a Debian 12 root of their own (the x86 emulation, the
# package's clean root): the machine's own mirrors, as its apt sources name them, and the
# sources such a root takes from them.
#   debian_sources ROOT SUITE...   writes ROOT's apt sources: the mirror's SUITEs and security
debian_mirror=$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
debian_security=$(awk '/^URIs:/ && /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)

debian_sources() {
    local root=$1
    shift
    rm -f "$root/etc/apt/sources.list"
    cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $debian_mirror
Suites: $*
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $debian_security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
}
