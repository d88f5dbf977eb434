# The Debian package that `make deb` builds with CPack: whatever `make
# install` installs, under /usr, with the shared libraries the programs
# link against as its dependencies (found by dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Remote source-level debugger for Z80 and Z180 boards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Quarx debugs programs on Z80 and Z180 boards over a serial line, full
screen in a terminal, with a built-in simulation target and qxemu, an
emulated board on a pseudo-terminal. Converters turn assemblers' list and
map files (SDCC, GNU binutils, z80asm, pasmo and others) into Quarx
command files.]])
set(CPACK_PACKAGE_CONTACT "Quarx developers <quarx@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
