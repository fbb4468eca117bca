# Where the Debian package puts its files. The programs are built knowing it, so that an
# installed program tells itself from one run from a build tree (src/config/ConfigFolders.h); the
# package uses this prefix whatever CMAKE_INSTALL_PREFIX says.
set(AUDITRA_PACKAGE_PREFIX /usr CACHE PATH "Prefix of the Debian package's files")
set(AUDITRA_PACKAGE_PROGRAM_FOLDER ${AUDITRA_PACKAGE_PREFIX}/bin)
# The machine's configuration: /etc/auditra for a package under /usr, else under the prefix.
if(AUDITRA_PACKAGE_PREFIX STREQUAL "/usr")
  set(AUDITRA_PACKAGE_MACHINE_CONFIG_FOLDER /etc/auditra)
else()
  set(AUDITRA_PACKAGE_MACHINE_CONFIG_FOLDER ${AUDITRA_PACKAGE_PREFIX}/etc/auditra)
endif()
