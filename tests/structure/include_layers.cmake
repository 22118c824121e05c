# Fails when a source file of an area includes a header of an area listed after
# it in TOVALIX_AREAS (the dependency order), and lists every such include.
#   cmake -DSOURCE_DIR=<repo> "-DAREAS=base;expr;..." -P include_layers.cmake
if(NOT SOURCE_DIR OR NOT AREAS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DAREAS=<areas in order> -P include_layers.cmake")
endif()

set(rank 0)
foreach(area IN LISTS AREAS)
  set(rank_of_${area} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

set(violations "")
set(checked 0)
foreach(area IN LISTS AREAS)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${area}/*.h ${SOURCE_DIR}/${area}/*.cpp
       ${SOURCE_DIR}/${area}/*.inc)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([a-z_]+)/.*" "\\1" target "${line}")
      if(DEFINED rank_of_${target} AND rank_of_${target} GREATER rank_of_${area})
        string(STRIP "${line}" line)
        string(APPEND violations "\n  ${file} (${area}) includes ${target}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${SOURCE_DIR}")
endif()
if(violations)
  message(FATAL_ERROR "includes pointing up the area order (${AREAS}):${violations}")
endif()
message(STATUS "${checked} files include only their own area and the areas below it")
