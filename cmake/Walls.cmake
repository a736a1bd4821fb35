# Walls the build keeps: the compiler and the plain C++ support library use
# no Qt at all and link no synthesizer, and the window-free libraries
# (support, playback, the tools' core/) no GUI or widget module. Checked when the build is configured (what the
# targets link, and no moc step where there is no Qt) and by the test
# BuildWalls (what the sources include, what BEATSMITH.EXE loads).

# Every target and library name that `target` links, directly or through
# the targets it links.
function(beatsmith_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        list(APPEND properties LINK_LIBRARIES)
      endif()
    endif()
    foreach(property ${properties})
      get_target_property(linked ${item} ${property})
      if(linked)
        list(APPEND queue ${linked})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a target of `targets` links a library that
# matches `forbidden`.
function(beatsmith_forbid_links forbidden why)
  foreach(target ${ARGN})
    beatsmith_link_closure(${target} closure)
    foreach(item ${closure})
      if(item MATCHES "${forbidden}")
        message(FATAL_ERROR "${target} links ${item}, but ${why}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The configure-time checks; call after every target is defined.
function(beatsmith_check_walls)
  set(qt_free support_base beatsmith_core beatsmith_cli)
  foreach(fuzzer IniFuzz TokenFuzz PatternListFuzz DrumFuzz RawDefinitionsFuzz)
    if(TARGET ${fuzzer})
      list(APPEND qt_free ${fuzzer})
    endif()
  endforeach()
  beatsmith_forbid_links("^Qt[0-9]*::" "it is plain C++ so that the compiler starts without Qt" ${qt_free})
  beatsmith_forbid_links("^playback$|FLUIDSYNTH|fluidsynth"
    "the compiler links no synthesizer: playing is the tools' business" ${qt_free})
  foreach(target ${qt_free})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      message(FATAL_ERROR "${target} has no Qt and must get no moc step (AUTOMOC)")
    endif()
  endforeach()
  beatsmith_forbid_links("^Qt[0-9]*::(Gui|Widgets|Svg|SvgWidgets|OpenGL|OpenGLWidgets|PrintSupport)$"
    "it is window-free: only support_ui and the windows may use GUI modules"
    support playback audio_export cuebench_core gridcraft_core)
endfunction()

# The test BuildWalls, and BuildWallsCatchBadIncludes, which shows that the
# include check finds what it must on a folder of bad sources.
function(beatsmith_add_wall_tests)
  # The GUI modules' header folders: their headers' names are GUI headers.
  set(gui_folders "")
  foreach(module Gui Widgets Svg)
    get_target_property(folders Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(folder ${folders})
      if(folder MATCHES "/Qt${module}$")
        list(APPEND gui_folders ${folder})
      endif()
    endforeach()
  endforeach()
  set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckWalls.cmake)
  set(src ${CMAKE_SOURCE_DIR})
  add_test(NAME BuildWalls COMMAND ${CMAKE_COMMAND}
    "-DSCAN=${src}/support|${src}/playback|${src}/beatsmith/core|${src}/cuebench/core|${src}/gridcraft/core"
    "-DSKIP=${src}/support/ui|${src}/support/testkit|${src}/support/tests|${src}/playback/tests|${src}/playback/bench"
    "-DFORBIDDEN_HEADERS=${src}/support/ui/*.h|${src}/cuebench/*.h|${src}/gridcraft/*.h"
    "-DGUI_FOLDERS=${gui_folders}"
    "-DQT_FREE_PROGRAM=$<TARGET_FILE:beatsmith_cli>"
    -P ${check})
  set(fixture ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/walls-test)
  add_test(NAME BuildWallsCatchBadIncludes COMMAND ${CMAKE_COMMAND}
    "-DSCAN=${fixture}/core" "-DFORBIDDEN_HEADERS=${fixture}/ui/*.h" "-DGUI_FOLDERS=${gui_folders}"
    -P ${check})
  set_tests_properties(BuildWalls BuildWallsCatchBadIncludes PROPERTIES LABELS build)
  set_tests_properties(BuildWallsCatchBadIncludes PROPERTIES
    PASS_REGULAR_EXPRESSION "Font.h: <QFont>.*Font.h: <QtWidgets/QWidget>.*Font.h: \"Window.h\".*3 includes"
    FAIL_REGULAR_EXPRESSION "QString|QtCore")
endfunction()
