# Checks that every include under src/ points down the layers or sideways
# within its own folder, never up. Run with
#   cmake -DSOURCE_DIR=<source root> -DMAIN_LAYERS=window,startup,... -P check_layers.cmake
#
# Places, top to bottom: programs, then the layers of src/main in the given
# order, then shared, then platform. A file may include headers of its own
# place and of the places below it. The collector is a program of its own:
# it sits beside src/main, includes only itself, shared and platform, and
# only programs include it. The web server is one too: it includes itself,
# the reports layer of src/main and what lies below it, shared and platform,
# and only programs include it. The setup program is one more beside them:
# it includes itself, shared and platform, and only programs include it.

if(NOT SOURCE_DIR OR NOT MAIN_LAYERS)
  message(FATAL_ERROR "check_layers: SOURCE_DIR and MAIN_LAYERS are needed")
endif()
string(REPLACE "," ";" main_layers "${MAIN_LAYERS}")
set(order programs)
foreach(l IN LISTS main_layers)
  list(APPEND order main/${l})
endforeach()
list(APPEND order shared platform)
list(FIND order main/reports reports_rank)

set(src ${SOURCE_DIR}/src)
set(program_name_collector "the collector")
set(program_name_webserver "the web server")
set(program_name_setup "the setup program")

# The place of a path below src/ ("main/store/call_store.h" -> main/store),
# or "" for a path outside every place.
function(place_of out rel)
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  list(GET parts 0 top)
  set(place "")
  if(top STREQUAL "main")
    if(n GREATER 2)
      list(GET parts 1 layer)
      set(place main/${layer})
    else()
      set(place main)
    endif()
  elseif(top MATCHES "^(programs|collector|webserver|setup|shared|platform)$" AND n GREATER 1)
    set(place ${top})
  endif()
  set(${out} "${place}" PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.h ${src}/*.cpp)
foreach(f IN LISTS files)
  place_of(own ${f})
  if(own STREQUAL "collector" OR own STREQUAL "webserver" OR own STREQUAL "setup")
    set(own_rank -1)
  else()
    list(FIND order "${own}" own_rank)
    if(own_rank LESS 0)
      string(APPEND faults "  src/${f}: ${own} has no place in the layer order (MAIN_LAYERS in CMakeLists.txt)\n")
      continue()
    endif()
  endif()
  get_filename_component(dir ${f} DIRECTORY)
  file(STRINGS ${src}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" inc "${line}")
    # A path with no folder, or one that starts with ".", is relative to the
    # including file; any other is relative to src/.
    if(NOT inc MATCHES "/" OR inc MATCHES "^\\.")
      get_filename_component(abs ${src}/${dir}/${inc} ABSOLUTE)
      file(RELATIVE_PATH target ${src} ${abs})
    else()
      set(target ${inc})
    endif()
    if(target MATCHES "^\\.\\.")
      continue()  # outside src/
    endif()
    place_of(to ${target})
    if(to STREQUAL "" OR to STREQUAL own)
      continue()
    endif()
    # The programs beside src/main are included by programs only.
    if(to MATCHES "^(collector|webserver|setup)$")
      if(NOT own STREQUAL "programs")
        string(APPEND faults "  src/${f} includes ${inc}: only programs may include ${program_name_${to}}\n")
      endif()
      continue()
    endif()
    list(FIND order "${to}" to_rank)
    if(to_rank LESS 0)
      string(APPEND faults "  src/${f} includes ${inc}: ${to} has no place in the layer order\n")
    elseif(own STREQUAL "collector")
      if(NOT to MATCHES "^(shared|platform)$")
        string(APPEND faults "  src/${f} includes ${inc}: the collector includes only shared and platform\n")
      endif()
    elseif(own STREQUAL "setup")
      if(NOT to MATCHES "^(shared|platform)$")
        string(APPEND faults "  src/${f} includes ${inc}: the setup program includes only shared and platform\n")
      endif()
    elseif(own STREQUAL "webserver")
      if(reports_rank LESS 0 OR to_rank LESS reports_rank)
        string(APPEND faults "  src/${f} includes ${inc}: the web server includes only main/reports and below, shared and platform\n")
      endif()
    elseif(to_rank LESS own_rank)
      string(APPEND faults "  src/${f} includes ${inc}: ${own} is below ${to}\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point up the layers:\n${faults}")
endif()
list(LENGTH files count)
message(STATUS "check_layers: ${count} files, every include points down")
