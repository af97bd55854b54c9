# Keeps the engine independent of its host: no file of the engine's folders (headers
# included) may include a header of host/, ui/, input/ or windows/. The engine reaches its host
# only through exec/host_interface.h. Run as a script:
#   cmake -DROOT=<source tree> -DENGINE_DIRS=loader|vars|... [-DHOST_FILES=lib/a_win.cpp|...]
#         -P check_engine_includes.cmake
# HOST_FILES names files that sit in an engine folder but are built into the host library (the
# OS-facing files of lib/). Lists are separated by "|" so that they pass through a build
# command unsplit. Every offending line is printed as "file:line: ..." and the script fails.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT ENGINE_DIRS)
  message(FATAL_ERROR "check_engine_includes: ROOT and ENGINE_DIRS are required")
endif()
string(REPLACE "|" ";" engine_dirs "${ENGINE_DIRS}")
string(REPLACE "|" ";" host_files "${HOST_FILES}")

set(violations "")
foreach(dir ${engine_dirs})
  if(NOT IS_DIRECTORY "${ROOT}/${dir}")
    message(FATAL_ERROR "check_engine_includes: no folder ${ROOT}/${dir}")
  endif()
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp" "${ROOT}/${dir}/*.cpp"
       "${ROOT}/${dir}/*.inc")
  list(SORT files)
  foreach(file ${files})
    if(file IN_LIST host_files)
      continue()
    endif()
    file(READ "${ROOT}/${file}" content)
    if(NOT content MATCHES "#[ \t]*include[ \t]*[\"<](host|ui|input|windows)/")
      continue()
    endif()
    # Walk the lines only of a file that has a hit, to name the line. Semicolons and
    # backslashes would change how CMake splits the text into a list of lines.
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "\\" "/" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]((host|ui|input|windows)/[^\">]*)[\">]")
        string(APPEND violations "${ROOT}/${file}:${number}: engine code must not include host header \"${CMAKE_MATCH_1}\"\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message("${violations}")
  message(FATAL_ERROR "The engine includes host headers (see above); reach the host through exec/host_interface.h.")
endif()
