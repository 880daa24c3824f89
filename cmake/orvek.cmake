# orvek_library(name [DIR dir] [DEPS targets...] [EXCLUDE files...])
# Builds native/<name> (or DIR) into the static library orvek_<name>, without
# the EXCLUDE files (a program's main, relative to the source root). Sources are
# picked up by glob so that adding a file needs no edit here; a folder without
# sources yet gets an empty translation unit, so that it is a static library all
# the same and libraries can name each other before their code exists.
function(orvek_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR native/${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${excluded})
  endforeach()
  set(target orvek_${name})
  if(NOT sources)
    set(empty ${CMAKE_BINARY_DIR}/empty/${target}.cpp)
    file(WRITE ${empty} "// ${ARG_DIR} has no sources yet.\n")
    set(sources ${empty})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/native)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  orvek_use_pch(${target})
endfunction()

# orvek_use_pch(target)
# Compiles the target's sources with the libraries' precompiled standard headers.
function(orvek_use_pch target)
  if(ORVEK_PCH)
    target_precompile_headers(${target} REUSE_FROM orvek_pch)
  endif()
endfunction()

# orvek_library_cycle(targets...)
# The game libraries call each other (the world calls the bridge and the event
# interpreter, which call the world back): each links all the others, and the
# linker repeats the group until every reference is resolved.
function(orvek_library_cycle)
  foreach(target IN LISTS ARGN)
    set(others ${ARGN})
    list(REMOVE_ITEM others ${target})
    target_link_libraries(${target} PUBLIC ${others})
    set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  endforeach()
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
