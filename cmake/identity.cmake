# Who and what the program is, set once. The Debian package, the desktop entry,
# the metainfo, the licence files and the Windows resources and installer all
# read these variables; none of them keeps a copy of its own.
#
# The version is project()'s: PROJECT_VERSION and its _MAJOR, _MINOR and _PATCH.

# The name shown to people, and the lower-case one of the package, the binary
# and the documentation folder.
set(TARVELIN_NAME "Tarvelin")
set(TARVELIN_PACKAGE_NAME "tarvelin")
# The desktop's name for the program: its .desktop entry, metainfo and icons.
# Installed menus and metadata are keyed on it, so it stays as it is.
set(TARVELIN_APP_ID "org.tarvelin.Tarvelin")
# The day PROJECT_VERSION was released, for the metainfo's release list.
set(TARVELIN_RELEASE_DATE "2026-12-11")

set(TARVELIN_PUBLISHER "The Tarvelin developers")
# The publisher's id in the metainfo, in the reverse-domain form of the
# application id.
set(TARVELIN_DEVELOPER_ID "org.tarvelin")
set(TARVELIN_COPYRIGHT_YEARS "2026")
set(TARVELIN_COPYRIGHT "Copyright (c) ${TARVELIN_COPYRIGHT_YEARS} ${TARVELIN_PUBLISHER}")
# An SPDX identifier, as the metainfo and Debian's copyright format write it.
set(TARVELIN_LICENSE "MIT")
set(TARVELIN_LICENSE_FILE "${CMAKE_CURRENT_LIST_DIR}/../LICENSE")
cmake_path(NORMAL_PATH TARVELIN_LICENSE_FILE)

# One line on what the program does. The window speaks French, so the desktop
# entry and the metainfo lead with the French line and give the English one as
# its translation; the Debian package and the Windows resources use English.
set(TARVELIN_SUMMARY "Solves a·x² + b·x + c = 0 while you type")
set(TARVELIN_SUMMARY_FR "Résout a·x² + b·x + c = 0 pendant la frappe")

# Debian's Maintainer field needs an e-mail address and the project has none, so
# the default is under .invalid, a top-level domain that can never be registered:
# nothing is sent to whoever happens to own a made-up name. A packager sets a
# real one with -DTARVELIN_MAINTAINER="Name <address>".
set(TARVELIN_MAINTAINER "${TARVELIN_PUBLISHER} <maintainers@tarvelin.invalid>"
  CACHE STRING "The package's maintainer, as \"Name <e-mail address>\"")

# The project has no home page, and none is made up. A packager who hands the
# program out with a page of their own gives it with -DTARVELIN_HOMEPAGE=URL;
# the metainfo then names it.
set(TARVELIN_HOMEPAGE "" CACHE STRING "The program's home page, for the metainfo (none by default)")

# The licence text is written by hand; its title and notice must be the ones
# above.
file(STRINGS "${TARVELIN_LICENSE_FILE}" _tarvelin_title LIMIT_COUNT 1)
file(STRINGS "${TARVELIN_LICENSE_FILE}" _tarvelin_notice REGEX "^Copyright ")
if(NOT _tarvelin_title STREQUAL "${TARVELIN_LICENSE} License"
   OR NOT _tarvelin_notice STREQUAL TARVELIN_COPYRIGHT)
  message(FATAL_ERROR "LICENSE begins \"${_tarvelin_title}\" and says \"${_tarvelin_notice}\"; "
    "cmake/identity.cmake gives the ${TARVELIN_LICENSE} licence and \"${TARVELIN_COPYRIGHT}\"")
endif()
