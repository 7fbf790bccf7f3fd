# Runs the format lint on a tree holding one misformatted line and expects it to fail.
# Usage: cmake -DWORK=dir -DSOURCE=repo -DCLANG_FORMAT=clang-format -DSCRIPT=Format.cmake -P FormatSelfTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/.clang-format" DESTINATION "${WORK}")
file(WRITE "${WORK}/Good.cpp" "int Twice(int x) { return 2 * x; }\n")
file(WRITE "${WORK}/Good.h" "#pragma once\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -DCLANG_FORMAT=${CLANG_FORMAT} -P "${SCRIPT}"
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the format lint failed a well-formatted tree")
endif()
file(WRITE "${WORK}/Bad.cpp" "int Twice(int x) {   return 2*x; }\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -DCLANG_FORMAT=${CLANG_FORMAT} -P "${SCRIPT}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
message("${err}")
if(rc EQUAL 0)
    message(FATAL_ERROR "the format lint passed a misformatted line")
endif()
if(NOT err MATCHES "Bad.cpp")
    message(FATAL_ERROR "the report does not name the misformatted file")
endif()
