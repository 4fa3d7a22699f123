# The Debian package: `cmake --build --preset default --target package` writes tidewell_<version>_<arch>.deb
# into the build folder. Its dependencies come from the binary's libraries (dpkg-shlibdeps, from dpkg-dev);
# the programs that open the links it hands out are suggested.
# The licence and the release history, where Debian keeps a package's: in the documentation folder
# named after the package (data/CMakeLists.txt compresses the history).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tidewell RENAME copyright)
install(FILES ${PROJECT_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tidewell)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidewell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "The Tidewell developers <tidewell@cobaltreed.com>")
set(CPACK_STRIP_FILES ON)
set(CPACK_TIDEWELL_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon engine as a plugin, so no library of the binary names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tigervnc-viewer | remmina, gvfs-backends, openssh-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tidewell keeps a short list of your Macs, at home, at work or on your VPN,
shows in the system tray which of them are online, and opens Screen Sharing,
SSH or File Sharing on one of them with a single click. Its own fixed-screen
viewer shows exactly one monitor of a Mac with several.")
include(CPack)
