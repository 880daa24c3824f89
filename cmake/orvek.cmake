# orvek_library(name [DIR dir] [DEPS targets...])
# Builds native/<name> (or DIR) into the target orvek_<name>. Sources are picked up
# by glob so that adding a file needs no edit here; a folder without sources yet
# becomes an interface target so that dependents still link.
function(orvek_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR native/${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  set(target orvek_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/native)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/native)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orvek_tool(program [LIBS targets...])
# Builds the *.cpp of the calling folder into the program, linked with the tool
# helpers and the given libraries.
function(orvek_tool program)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${program} ${sources})
  target_link_libraries(${program} PRIVATE orvek_tool_common ${ARG_LIBS})
endfunction()
