# The Windows installer and a portable zip of the program:
#   cmake --build --preset windows --target package
# give build-windows/Tarvelin-<version>-win64.exe (NSIS) and
# build-windows/Tarvelin-<version>-win64.zip. Name, version, publisher, licence
# and summary come from cmake/identity.cmake.
install(FILES ${TARVELIN_LICENSE_FILE} DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME ${TARVELIN_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${TARVELIN_PUBLISHER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${TARVELIN_SUMMARY})
set(CPACK_RESOURCE_FILE_LICENSE ${TARVELIN_LICENSE_FILE})
set(CPACK_STRIP_FILES ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()

# Program Files\Tarvelin, a Start menu shortcut "Tarvelin", an entry in the
# installed programs with the icon, publisher and version, an uninstaller.
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${TARVELIN_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${TARVELIN_NAME})
set(CPACK_PACKAGE_EXECUTABLES ${TARVELIN_PACKAGE_NAME} ${TARVELIN_NAME})
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME ${TARVELIN_NAME})
set(CPACK_NSIS_PACKAGE_NAME ${TARVELIN_NAME})
set(CPACK_NSIS_INSTALLED_ICON_NAME ${TARVELIN_PACKAGE_NAME}.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/tarvelin.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/tarvelin.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # A 64-bit installer into the 64-bit Program Files. CPack's default is a
  # 32-bit one; NSIS's Target command, on a line of its own, changes that.
  set(CPACK_NSIS_COMPRESSOR "lzma\n  Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
else()
  set(CPACK_NSIS_COMPRESSOR "lzma\n  Target x86-unicode")
endif()
include(CPack)
