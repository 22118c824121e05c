# Fails when a CMakeLists file of the tree adds a folder or links a library only
# if it exists (`if(EXISTS ...)`, `if(TARGET ...)`): areas, tests and benchmarks
# are listed explicitly, so a missing one is a configure error, not a silent gap.
#   cmake -DSOURCE_DIR=<repo> -P scaffolding_guards.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -P scaffolding_guards.cmake")
endif()

file(GLOB_RECURSE lists RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/*/CMakeLists.txt)
set(found "")
set(checked 0)
foreach(list IN LISTS lists)
  if(list MATCHES "^(build|build-[^/]*|_deps)/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${list} guards REGEX "[iI][fF][ \t]*\\([ \t]*([nN][oO][tT][ \t]+)?(EXISTS|TARGET)[ \t]")
  foreach(line IN LISTS guards)
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${list}: ${line}")
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no CMakeLists.txt found under ${SOURCE_DIR}")
endif()
if(found)
  message(FATAL_ERROR "existence guards in the build lists (list the folder or library instead):${found}")
endif()
message(STATUS "${checked} CMakeLists files list their parts explicitly")
