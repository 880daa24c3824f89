# cmake -DINPUT=<status_sprites.json> -DOUTPUT=<status_sprite_tables.h> -P status_sprites.cmake
# Turns the status screen's sprite data into constant tables: every sheet an
# array of MenuSprite rows (a number in place of a sheet names the sheet it
# shares, null an empty sheet) and every list an array of StatusSprite rows.
# Rows are JSON arrays in the records' field order, so they become brace
# initialisers as they stand; a row of the wrong length stops the build.
cmake_minimum_required(VERSION 3.25)

file(READ "${INPUT}" json)

function(status_json_rows out path_name width)
  string(JSON count LENGTH "${json}" ${ARGN})
  set(rows "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(r RANGE ${last})
      string(JSON row GET "${json}" ${ARGN} ${r})
      string(JSON fields LENGTH "${row}")
      if(NOT fields EQUAL width)
        message(FATAL_ERROR "${INPUT}: ${path_name} row ${r} has ${fields} fields, not ${width}")
      endif()
      string(REPLACE "[" "{" row "${row}")
      string(REPLACE "]" "}" row "${row}")
      string(REGEX REPLACE "[\n ]+" " " row "${row}")
      string(APPEND rows "    ${row},\n")
    endforeach()
  endif()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

set(text "// Written by cmake/status_sprites.cmake from native/menus/status_sprites.json: edit that file.\n")
string(APPEND text "#pragma once\n#include <array>\n#include <span>\n\n#include \"menus/status_sprites.h\"\n\n")
string(APPEND text "namespace orvek::status_sprite_json {\n\n")

string(JSON sheet_count LENGTH "${json}" sheets)
if(NOT sheet_count EQUAL 23)
  message(FATAL_ERROR "${INPUT}: ${sheet_count} sheets, not 23")
endif()
set(spans "")
foreach(s RANGE 22)
  string(JSON kind TYPE "${json}" sheets ${s})
  if(kind STREQUAL "NUMBER")
    string(JSON same GET "${json}" sheets ${s})
    string(APPEND spans "    std::span<const MenuSprite>(sheet_${same}),\n")
  elseif(kind STREQUAL "NULL")
    string(APPEND spans "    std::span<const MenuSprite>(),\n")
  else()
    status_json_rows(rows "sheet ${s}" 10 sheets ${s})
    string(APPEND text "inline constexpr MenuSprite sheet_${s}[] = {\n${rows}};\n")
    string(APPEND spans "    std::span<const MenuSprite>(sheet_${s}),\n")
  endif()
endforeach()
string(APPEND text "\ninline constexpr std::array<std::span<const MenuSprite>, 23> sheets = {\n${spans}};\n\n")

string(JSON list_count LENGTH "${json}" lists)
math(EXPR last_list "${list_count} - 1")
foreach(l RANGE ${last_list})
  string(JSON name MEMBER "${json}" lists ${l})
  status_json_rows(rows "list ${name}" 12 lists ${name})
  string(APPEND text "inline constexpr StatusSprite ${name}[] = {\n${rows}};\n")
endforeach()
string(APPEND text "\n}  // namespace orvek::status_sprite_json\n")

file(WRITE "${OUTPUT}" "${text}")
