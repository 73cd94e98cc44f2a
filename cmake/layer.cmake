# A front end's layer under the one form, as a static library:
#
#   tarvelin_layer_library(NAME [NAMES] SOURCES <the layer's sources>...)
#
# holds the layer's sources (in the calling folder, which is also on the
# include path: the form finds "forms.h", "controls.h" and "application.h"
# there), the form (form/) and its layout's loader, generated at build time
# from resources/tarvelin.ui by tools/gen_layout.py; with NAMES the loader also
# gives each control its name. The layers that Qt's uic does not serve use it.
function(tarvelin_layer_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NAMES" "" "SOURCES")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(options "")
  if(arg_NAMES)
    set(options --names)
  endif()
  add_custom_command(
    OUTPUT ${generated}/ui_tarvelin.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/gen_layout.py ${options}
            ${PROJECT_SOURCE_DIR}/resources/tarvelin.ui ${generated}/ui_tarvelin.h
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_layout.py ${PROJECT_SOURCE_DIR}/resources/tarvelin.ui
    COMMENT "Generating the layout loader of ${name} from tarvelin.ui")
  add_library(${name} STATIC
    ${arg_SOURCES}
    ${PROJECT_SOURCE_DIR}/form/entry.h
    ${PROJECT_SOURCE_DIR}/form/tarvelin.cpp ${PROJECT_SOURCE_DIR}/form/tarvelin.h
    ${generated}/ui_tarvelin.h)
  target_include_directories(${name}
    PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
    PRIVATE ${generated})
  target_link_libraries(${name} PUBLIC core PRIVATE tarvelin_flags)
endfunction()
