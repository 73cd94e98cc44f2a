# The Windows installer and a portable zip of the program:
#   cmake --build --preset windows --target package
# give build-windows/Tarvelin-<version>-win64.exe (NSIS) and
# build-windows/Tarvelin-<version>-win64.zip. Name, version, publisher, licence
# and summary come from cmake/identity.cmake.
install(FILES ${TARVELIN_LICENSE_FILE} DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS ZIP)
# The values below reach NSIS's script as written here: CPack otherwise copies
# them into its configuration unescaped, where a quote or a backslash breaks.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ${TARVELIN_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${TARVELIN_PUBLISHER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${TARVELIN_SUMMARY})
set(CPACK_RESOURCE_FILE_LICENSE ${TARVELIN_LICENSE_FILE})
set(CPACK_STRIP_FILES ON)
# Stripping writes the time of day into the .exe's header, so the installer and
# the zip would hold two different programs, and every run new ones. The
# release's date instead (or SOURCE_DATE_EPOCH when the packager sets it), read
# by the strip that CPack runs.
execute_process(COMMAND date -u -d ${TARVELIN_RELEASE_DATE} +%s
  OUTPUT_VARIABLE TARVELIN_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows_cpack.cmake.in
  ${PROJECT_BINARY_DIR}/windows_cpack.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/windows_cpack.cmake)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
# CPack's own default, spelt out so that the package tests know the names
# (CPack's variable holds the source package's name once CPack is included).
set(TARVELIN_WINDOWS_PACKAGE ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_FILE_NAME ${TARVELIN_WINDOWS_PACKAGE})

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
# CPack's uninstaller removes the key Software\<publisher>\<name> that its
# installer writes, but not the publisher's key above it, which the installer
# made too. Removing the first here changes nothing for the uninstaller (it
# reads only the installed programs' entry), and lets the second go when empty.
set(_tarvelin_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"${_tarvelin_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"${_tarvelin_key}\"")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # A 64-bit installer into the 64-bit Program Files. CPack's default is a
  # 32-bit one; NSIS's Target command, on a line of its own, changes that.
  set(CPACK_NSIS_COMPRESSOR "lzma\n  Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
else()
  set(CPACK_NSIS_COMPRESSOR "lzma\n  Target x86-unicode")
endif()

# The installer's own version information, which CPack gives it none of: the
# file's properties then name the same product, publisher, version and
# copyright as the program's. NSIS's numeric form needs four parts.
set(_tarvelin_version4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(CPACK_NSIS_DEFINES "
  VIProductVersion ${_tarvelin_version4}
  VIFileVersion ${_tarvelin_version4}
  VIAddVersionKey /LANG=1033 ProductName \"${TARVELIN_NAME}\"
  VIAddVersionKey /LANG=1033 CompanyName \"${TARVELIN_PUBLISHER}\"
  VIAddVersionKey /LANG=1033 LegalCopyright \"${TARVELIN_COPYRIGHT}\"
  VIAddVersionKey /LANG=1033 FileDescription \"${TARVELIN_NAME} ${PROJECT_VERSION} Setup\"
  VIAddVersionKey /LANG=1033 FileVersion \"${PROJECT_VERSION}\"
  VIAddVersionKey /LANG=1033 ProductVersion \"${PROJECT_VERSION}\"")
include(CPack)
