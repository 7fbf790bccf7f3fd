# Runs the include lint on a small tree with two forbidden includes and one allowed one.
# Usage: cmake -DWORK=dir -DTOOL=lint_includes -P IncludesSelfTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/engine/core/Bad.h" "#pragma once\n\n#include \"engine/render/Camera.h\"\n")
file(WRITE "${WORK}/engine/core/Good.h" "#pragma once\n#include \"engine/math/Vector3.h\"\n#include <vector>\n")
file(WRITE "${WORK}/foundation/Bad.cpp" "#include \"foundation/Ok.h\"\n#include \"game/UpgradeStats.h\"\n")
file(WRITE "${WORK}/rules.txt"
    "engine/math|engine/math\n"
    "engine/core|engine/core;engine/math\n"
    "engine/render|engine/render;engine/core;engine/math\n"
    "foundation|foundation;engine/render;engine/core;engine/math\n"
    "game|game;foundation;engine/render;engine/core;engine/math\n")

execute_process(COMMAND "${TOOL}" "${WORK}" "${WORK}/rules.txt" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
    message(FATAL_ERROR "the lint passed a tree with forbidden includes")
endif()
foreach(expected "engine/core/Bad.h:3: includes \"engine/render/Camera.h\" from engine/render/"
                 "foundation/Bad.cpp:2: includes \"game/UpgradeStats.h\" from game/")
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing report: ${expected}")
    endif()
endforeach()
if(out MATCHES "Good.h|Ok.h")
    message(FATAL_ERROR "an allowed include was reported")
endif()
