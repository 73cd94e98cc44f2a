# A Debian package of the installed program: cmake --build build --target package
# Its name, version, maintainer and summary come from cmake/identity.cmake.

# The licence where Debian looks for it, in its machine-readable copyright
# format: the text of LICENSE below its notice, each line indented by a space
# and each blank line written as " .".
file(READ ${TARVELIN_LICENSE_FILE} license_text)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n+" "" license_text "${license_text}")
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TARVELIN_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TARVELIN_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${TARVELIN_PUBLISHER})
set(CPACK_PACKAGE_CONTACT ${TARVELIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${TARVELIN_SUMMARY})
set(CPACK_PACKAGE_DESCRIPTION
  "A one-window French desktop program: three coefficient fields and a\n solutions field that follows every keystroke, with two decimals.")
# The installers that show a licence before they install (the Windows one) show
# this file.
set(CPACK_RESOURCE_FILE_LICENSE ${TARVELIN_LICENSE_FILE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
# The libraries come from dpkg-shlibdeps; the fonts are the window's substitutes,
# chosen for their text heights, and a session bus is optional.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-comic-neue")
# Qt's Wayland platform, so that a Wayland session gets a native window, sharp
# on a scaled screen, rather than a stretched one through Xwayland. Recommended,
# not required: apt installs it by default, yet a machine with X alone can leave
# it out, since the program runs there without it (docs/linux.md).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
