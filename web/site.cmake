# The web site's static parts, made into ${CMAKE_BINARY_DIR}/site/ beside the
# program's own files:
#   fonts/LiberationSans.woff2, fonts/ComicNeue.woff2   Debian's fonts, subset
#       to Windows-1252 (tools/subset_fonts.py), with their licences as .txt
#   icons/tarvelin-32.png, -192.png, -512.png            tools/draw_icon.py
#   manifest.webmanifest, page.js, sw.js                 from web/site/
# The target tarvelin_site_assets builds them all (and is part of the default
# build); package_web zips the whole site:
#   cmake --build --preset web --target package_web  ->  build-web/Tarvelin-<version>-web.zip
#
# Every file of the site is in one list, which the service worker's cache, the
# zip and the site's check all take: a file missing from it would be served
# online and missing offline. Files made elsewhere join it with
#   tarvelin_site_add(<path in the site> [FROM <file>] [BUILT_BY <target>...])
# FROM: the build copies that file there (relative to the caller's source
# folder); BUILT_BY: the targets that make it there themselves (the program's
# link, which writes tarvelin.js and tarvelin.wasm), after which the service
# worker is written again. The worker is written last, after every listed file,
# and the build fails when the site's folder holds a file that is not listed.

include_guard(GLOBAL)

# Debian's python3-fonttools and python3-brotli are installed for Debian's own
# interpreter; a python3 found first on the PATH (pyenv's, say) sees neither.
set(TARVELIN_SITE_PYTHON /usr/bin/python3 CACHE FILEPATH
  "A Python 3 with fontTools and brotli, for the web site's fonts")
# Liberation 2 is fonts-liberation2's own on Debian 12. On Debian 13 that
# package only brings in fonts-liberation, which has the same 2.1 fonts in
# liberation/: taken there only while fonts-liberation2 is installed, so that
# Debian 12's older Liberation 1 in that folder is never picked up in its place.
set(_tarvelin_liberation liberation2)
if(NOT EXISTS /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
   AND EXISTS /usr/share/doc/fonts-liberation2
   AND EXISTS /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf)
  set(_tarvelin_liberation liberation)
endif()
set(TARVELIN_FONT_LIBERATION_SANS
  /usr/share/fonts/truetype/${_tarvelin_liberation}/LiberationSans-Regular.ttf CACHE FILEPATH
  "Liberation Sans Regular (Debian: fonts-liberation2)")
set(TARVELIN_FONT_COMIC_NEUE
  /usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf CACHE FILEPATH
  "Comic Neue Regular (Debian: fonts-comic-neue)")
set(TARVELIN_FONT_LIBERATION_COPYRIGHT /usr/share/doc/fonts-${_tarvelin_liberation}/copyright
  CACHE FILEPATH "Debian's copyright file of the package that has Liberation Sans")
set(TARVELIN_FONT_COMIC_NEUE_COPYRIGHT /usr/share/doc/fonts-comic-neue/copyright CACHE FILEPATH
  "Debian's copyright file of fonts-comic-neue")
# The window's face, the classic button face grey: what the installed app's
# window shows before the page is drawn, and its title bar.
set(TARVELIN_SITE_BACKGROUND "#c0c0c0" CACHE STRING "The web app's background colour (manifest)")
set(TARVELIN_SITE_THEME "#c0c0c0" CACHE STRING "The web app's theme colour (manifest)")

execute_process(COMMAND ${TARVELIN_SITE_PYTHON} -c "import fontTools.subset, brotli"
  RESULT_VARIABLE _tarvelin_site_python ERROR_VARIABLE _tarvelin_site_python_error)
if(NOT _tarvelin_site_python EQUAL 0)
  message(FATAL_ERROR "${TARVELIN_SITE_PYTHON} cannot import fontTools and brotli, which the web"
    " site's fonts need: install python3-fonttools and python3-brotli (tools/setup.sh), or set"
    " TARVELIN_SITE_PYTHON to a Python that has them.\n${_tarvelin_site_python_error}")
endif()
foreach(_tarvelin_file TARVELIN_FONT_LIBERATION_SANS TARVELIN_FONT_COMIC_NEUE
    TARVELIN_FONT_LIBERATION_COPYRIGHT TARVELIN_FONT_COMIC_NEUE_COPYRIGHT)
  if(NOT EXISTS "${${_tarvelin_file}}")
    message(FATAL_ERROR "No ${${_tarvelin_file}} (${_tarvelin_file}): install fonts-liberation2"
      " and fonts-comic-neue (tools/setup.sh)")
  endif()
endforeach()

function(tarvelin_site_add path)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FROM" "BUILT_BY")
  get_property(listed GLOBAL PROPERTY TARVELIN_SITE_FILES)
  if(path IN_LIST listed)
    message(FATAL_ERROR "tarvelin_site_add: ${path} is in the site already")
  endif()
  if(NOT DEFINED arg_FROM AND NOT DEFINED arg_BUILT_BY)
    message(FATAL_ERROR "tarvelin_site_add(${path}): say where it comes from, FROM or BUILT_BY")
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVELIN_SITE_FILES ${path})
  if(DEFINED arg_FROM)
    cmake_path(ABSOLUTE_PATH arg_FROM BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY TARVELIN_SITE_COPY_PATHS ${path})
    set_property(GLOBAL APPEND PROPERTY TARVELIN_SITE_COPY_SOURCES ${arg_FROM})
  endif()
  if(DEFINED arg_BUILT_BY)
    # A file that a link writes beside its output has no rule of its own in
    # the build (tarvelin.wasm): the worker depends on the targets instead.
    set_property(GLOBAL APPEND PROPERTY TARVELIN_SITE_BUILT_BY ${arg_BUILT_BY})
    set_property(GLOBAL APPEND PROPERTY TARVELIN_SITE_BUILT_ELSEWHERE ${path})
  endif()
endfunction()

# Made at the end of the top folder's configuration, when every file of the
# site has been added wherever it was, and all in that one folder, so that one
# target holds every command.
function(_tarvelin_site_make)
  set(web ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(tools ${PROJECT_SOURCE_DIR}/tools)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(python ${TARVELIN_SITE_PYTHON})
  set(made "")

  # The icons: one run of the drawing writes all three.
  set(icons "")
  foreach(size 32 192 512)
    list(APPEND icons icons/tarvelin-${size}.png)
  endforeach()
  list(TRANSFORM icons PREPEND ${site}/ OUTPUT_VARIABLE icon_files)
  add_custom_command(OUTPUT ${icon_files}
    COMMAND ${python} ${tools}/draw_icon.py --web ${site}/icons
    DEPENDS ${tools}/draw_icon.py
    COMMENT "Drawing the web site's icons")
  list(APPEND made ${icons})

  # The fonts and their licences. Liberation's licence reserves the name
  # "Liberation" for the fonts as released, and a subset is a modified
  # version: inside the file it takes another name. (The page's CSS names its
  # families itself.)
  set(fonts LiberationSans ComicNeue)
  set(LiberationSans_source ${TARVELIN_FONT_LIBERATION_SANS})
  set(LiberationSans_copyright ${TARVELIN_FONT_LIBERATION_COPYRIGHT})
  set(LiberationSans_options --family "Tarvelin Sans")
  set(ComicNeue_source ${TARVELIN_FONT_COMIC_NEUE})
  set(ComicNeue_copyright ${TARVELIN_FONT_COMIC_NEUE_COPYRIGHT})
  set(ComicNeue_options "")
  foreach(font IN LISTS fonts)
    add_custom_command(OUTPUT ${site}/fonts/${font}.woff2
      COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/fonts
      COMMAND ${python} ${tools}/subset_fonts.py font ${${font}_source}
        ${site}/fonts/${font}.woff2 ${${font}_options}
      DEPENDS ${tools}/subset_fonts.py ${${font}_source}
      COMMENT "Subsetting ${font} for the web site"
      VERBATIM)
    add_custom_command(OUTPUT ${site}/fonts/${font}.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/fonts
      COMMAND ${python} ${tools}/subset_fonts.py licence ${${font}_copyright}
        ${site}/fonts/${font}.txt
      DEPENDS ${tools}/subset_fonts.py ${${font}_copyright}
      VERBATIM)
    list(APPEND made fonts/${font}.woff2 fonts/${font}.txt)
  endforeach()

  # The manifest names the program as cmake/identity.cmake does. Its icons'
  # purpose is "any": the picture is a box with a transparent margin, whose
  # corners the round masks of "maskable" icons would cut.
  set(staged ${CMAKE_BINARY_DIR}/site-staged)
  configure_file(${web}/site/manifest.webmanifest.in ${staged}/manifest.webmanifest @ONLY)
  set(copy_paths manifest.webmanifest page.js)
  set(copy_sources ${staged}/manifest.webmanifest ${web}/site/page.js)
  list(APPEND made ${copy_paths})
  get_property(other_copy_paths GLOBAL PROPERTY TARVELIN_SITE_COPY_PATHS)
  get_property(other_copy_sources GLOBAL PROPERTY TARVELIN_SITE_COPY_SOURCES)
  list(APPEND copy_paths ${other_copy_paths})
  list(APPEND copy_sources ${other_copy_sources})
  foreach(path source IN ZIP_LISTS copy_paths copy_sources)
    add_custom_command(OUTPUT ${site}/${path}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${site}/${path}
      DEPENDS ${source}
      VERBATIM)
  endforeach()

  get_property(others GLOBAL PROPERTY TARVELIN_SITE_FILES)
  get_property(built_by GLOBAL PROPERTY TARVELIN_SITE_BUILT_BY)
  foreach(path IN LISTS made)
    if(path IN_LIST others)
      message(FATAL_ERROR "tarvelin_site_add: ${path} is one of web/site.cmake's own files")
    endif()
  endforeach()
  set(files ${made} ${others} sw.js)
  list(SORT files)
  get_property(built_elsewhere GLOBAL PROPERTY TARVELIN_SITE_BUILT_ELSEWHERE)
  set(ruled ${files})
  list(REMOVE_ITEM ruled sw.js ${built_elsewhere})
  list(TRANSFORM ruled PREPEND ${site}/ OUTPUT_VARIABLE site_files)

  # The service worker lists every file and carries their digest, so it is
  # written after all of them, each time one changes.
  add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${python} ${tools}/site_worker.py ${site} ${web}/site/sw.js.in ${site}/sw.js ${files}
    DEPENDS ${tools}/site_worker.py ${web}/site/sw.js.in ${site_files} ${built_by}
    COMMENT "Writing the web site's service worker"
    VERBATIM)
  add_custom_target(tarvelin_site_assets ALL DEPENDS ${site}/sw.js)

  # The site zipped, its files at the zip's root. The entries take the
  # release's date, not the build's, and nothing else of the file system, so
  # that one release gives one zip (cmake -E tar writes each file's access
  # and change times).
  set(zip ${CMAKE_BINARY_DIR}/${TARVELIN_NAME}-${PROJECT_VERSION}-web.zip)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${python} ${tools}/zip_site.py ${site} ${TARVELIN_RELEASE_DATE} ${zip} ${files}
    DEPENDS ${tools}/zip_site.py ${site}/sw.js
    COMMENT "Zipping the web site: ${zip}"
    VERBATIM)
  add_custom_target(package_web DEPENDS ${zip})

  # The site's files as the build made them, and the zip as package_web makes
  # it. The zip's test builds it, which may remake site files: the two take
  # turns.
  set(check bash ${PROJECT_SOURCE_DIR}/tests/site/site_check.sh ${python} --site ${site})
  add_test(NAME web_site_files COMMAND ${check}
    --font fonts/LiberationSans.woff2=${TARVELIN_FONT_LIBERATION_SANS}
    --font fonts/ComicNeue.woff2=${TARVELIN_FONT_COMIC_NEUE}
    --reserved-name fonts/LiberationSans.woff2=Liberation
    --icon ${PROJECT_SOURCE_DIR}/resources/tarvelin.png)
  add_test(NAME web_site_zip COMMAND ${check} --zip ${zip} --build ${CMAKE_BINARY_DIR}
    --cmake ${CMAKE_COMMAND} --release-date ${TARVELIN_RELEASE_DATE})
  set_tests_properties(web_site_files web_site_zip PROPERTIES SKIP_RETURN_CODE 77 LABELS web
    RESOURCE_LOCK web_site)
  set_tests_properties(web_site_zip PROPERTIES TIMEOUT 300)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tarvelin_site_make)
