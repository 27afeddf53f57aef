# The folder rule. Every folder under src/ that holds sources is one static
# library named after its path below src/ or src/main/, "/" written "_"
# (src/main/store gives ovira_store, src/main/reports/engine gives
# ovira_reports_engine). Sources are found by glob, so a new unit or a new
# folder needs no line here. A subfolder is a part below its folder: the
# folder's library links the subfolder's, which links what the folder links.
# Window files are the files named frm_* and every file in a folder named ui;
# they go into <library>_ui (src/shared/ui joins ovira_shared_ui), which alone
# links Qt Widgets. The libraries of src/main are layers, linked one way only
# (OVIRA_MAIN_LAYERS in CMakeLists.txt); the test layers_one_way fails when a
# file includes a header of a layer above its own.

# Window files of a folder: frm_* in it, and everything in its ui folders.
function(_ovira_window_files out dir)
  file(GLOB named CONFIGURE_DEPENDS ${dir}/frm_*.cpp ${dir}/frm_*.h)
  file(GLOB_RECURSE in_ui CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  set(${out} ${named} ${in_ui} PARENT_SCOPE)
endfunction()

function(_ovira_folder root name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Headers are listed too, so that the moc step always knows every header
  # that declares a Q_OBJECT class, also right after one is added.
  file(GLOB all_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  _ovira_window_files(ui_src ${dir})
  set(logic_src ${all_src})
  if(ui_src)
    list(REMOVE_ITEM logic_src ${ui_src})
  endif()
  set(logic_cpp ${logic_src})
  list(FILTER logic_cpp INCLUDE REGEX "\\.cpp$")
  if(NOT logic_cpp)
    # A folder that holds only windows (or nothing yet) still gives a logic
    # library, so that other targets can name it.
    set(empty_cpp ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    # Written only when it differs, so that configuring again rebuilds and
    # relinks nothing.
    file(CONFIGURE OUTPUT ${empty_cpp} CONTENT "namespace ovira {}\n")
    list(APPEND logic_src ${empty_cpp})
  endif()
  add_library(ovira_${name} STATIC ${logic_src})
  target_include_directories(ovira_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ovira_${name} PUBLIC ${ARG_DEPS})
  # Listed callers first (windows, then logic, then subfolders), so that a
  # program linking the list in order names every library once, each before
  # the ones it calls; a call up the layers then finds nothing to link.
  if(ui_src)
    add_library(ovira_${name}_ui STATIC ${ui_src})
    target_link_libraries(ovira_${name}_ui PUBLIC ovira_${name} Qt6::Widgets Qt6::PrintSupport)
    # Every window stands on the shared window kit.
    if(TARGET ovira_shared_ui AND NOT name STREQUAL "shared")
      target_link_libraries(ovira_${name}_ui PUBLIC ovira_shared_ui)
    endif()
    set_property(GLOBAL APPEND PROPERTY OVIRA_LIBRARIES_OF_${root} ovira_${name}_ui)
  endif()
  set_property(GLOBAL APPEND PROPERTY OVIRA_LIBRARIES_OF_${root} ovira_${name})
  # Subfolders (other than ui) are parts below this one.
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  foreach(child IN LISTS children)
    get_filename_component(leaf ${child} NAME)
    if(IS_DIRECTORY ${child} AND NOT leaf STREQUAL "ui")
      _ovira_folder(${root} ${name}_${leaf} ${child} DEPS ${ARG_DEPS})
      target_link_libraries(ovira_${name} PUBLIC ovira_${name}_${leaf})
    endif()
  endforeach()
endfunction()

# ovira_folder(<name> <dir> DEPS <what the folder's code calls>)
function(ovira_folder name dir)
  _ovira_folder(${name} ${name} ${CMAKE_SOURCE_DIR}/${dir} ${ARGN})
endfunction()

# Every library, logic and windows, that the folder <name> and its
# subfolders gave.
function(ovira_folder_libraries out name)
  get_property(libs GLOBAL PROPERTY OVIRA_LIBRARIES_OF_${name})
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

function(ovira_link name dep)
  target_link_libraries(ovira_${name} PUBLIC ${dep})
endfunction()
