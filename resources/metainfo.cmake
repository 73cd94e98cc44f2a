# Writes the AppStream metainfo from its template and the identity's variables.
# Included by resources/CMakeLists.txt at configure time, and run as a script
# by the metainfo's test to make the copy with a home page:
#   cmake -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=... -DTARVELIN_HOMEPAGE=URL -P metainfo.cmake
function(tarvelin_write_metainfo template output)
  set(TARVELIN_METAINFO_HOMEPAGE "")
  if(NOT TARVELIN_HOMEPAGE STREQUAL "")
    # The address is the packager's text: escaped, so that an "&" in a query
    # cannot make the file invalid XML.
    set(url "${TARVELIN_HOMEPAGE}")
    string(REPLACE "&" "&amp;" url "${url}")
    string(REPLACE "<" "&lt;" url "${url}")
    string(REPLACE ">" "&gt;" url "${url}")
    set(TARVELIN_METAINFO_HOMEPAGE "\n  <url type=\"homepage\">${url}</url>")
  endif()
  configure_file("${template}" "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/identity.cmake)
  tarvelin_write_metainfo("${TEMPLATE}" "${OUTPUT}")
endif()
