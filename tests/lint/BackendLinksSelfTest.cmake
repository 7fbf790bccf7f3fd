cmake_minimum_required(VERSION 3.25)
# Runs the backend link check on a small graph where two frameworks reach the backend, one through
# another library and one through its package only, and expects it to fail naming both.
# Usage: cmake -DWORK=dir -DSCRIPT=BackendLinks.cmake -P BackendLinksSelfTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/good.txt"
    "eng_core|eng_core;eng_math\n"
    "eng_backend|eng_backend;eng_core;eng_math;PkgConfig::SDL2\n"
    "foundation|foundation;eng_core;eng_math\n"
    "demo|demo;foundation;eng_backend;eng_core;eng_math;PkgConfig::SDL2\n")
set(args -DALLOWED=eng_backend,demo -DFORBIDDEN=eng_backend,PkgConfig::SDL2 -P "${SCRIPT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DGRAPH=${WORK}/good.txt ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the backend link check failed a sound graph:\n${err}")
endif()
file(WRITE "${WORK}/bad.txt"
    "eng_core|eng_core;eng_math\n"
    "eng_backend|eng_backend;eng_core;eng_math;PkgConfig::SDL2\n"
    "foundation|foundation;eng_backend;eng_core;eng_math;PkgConfig::SDL2\n"
    "tilemap|tilemap;eng_core;PkgConfig::SDL2\n"
    "demo|demo;foundation;eng_backend;eng_core;eng_math;PkgConfig::SDL2\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DGRAPH=${WORK}/bad.txt ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
message("${err}")
if(rc EQUAL 0)
    message(FATAL_ERROR "the backend link check passed frameworks linking the backend")
endif()
foreach(expected "foundation links eng_backend" "foundation links PkgConfig::SDL2" "tilemap links PkgConfig::SDL2"
                 "3 forbidden link(s)")
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing report: ${expected}")
    endif()
endforeach()
if(err MATCHES "demo links|eng_backend links")
    message(FATAL_ERROR "an allowed link was reported")
endif()
