# One library per source folder. Sources are picked up by glob so that adding
# a unit to a folder needs no edit here; files named frm_*.cpp are windows and
# go into <name>_ui, which alone links Qt Widgets.
function(ovira_folder name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Headers are listed too, so that the moc step always knows every header
  # that declares a Q_OBJECT class, also right after one is added.
  file(GLOB all_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/frm_*.cpp ${CMAKE_SOURCE_DIR}/${dir}/frm_*.h)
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
    file(WRITE ${empty_cpp} "namespace ovira {}\n")
    list(APPEND logic_src ${empty_cpp})
  endif()
  add_library(ovira_${name} STATIC ${logic_src})
  target_include_directories(ovira_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ovira_${name} PUBLIC ${ARG_DEPS})
  if(ui_src)
    add_library(ovira_${name}_ui STATIC ${ui_src})
    target_link_libraries(ovira_${name}_ui PUBLIC ovira_${name} Qt6::Widgets Qt6::PrintSupport)
  endif()
endfunction()

function(ovira_link name dep)
  target_link_libraries(ovira_${name} PUBLIC ${dep})
endfunction()
