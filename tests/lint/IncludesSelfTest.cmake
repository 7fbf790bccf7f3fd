# Runs the include lint on a small tree with forbidden includes and allowed ones: two across the layer
# table, three of private headers (an internal/ folder's and an *Internals.h) from outside their module.
# Usage: cmake -DWORK=dir -DTOOL=lint_includes -P IncludesSelfTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/engine/core/Bad.h" "#pragma once\n\n#include \"engine/render/Camera.h\"\n")
file(WRITE "${WORK}/engine/core/Good.h" "#pragma once\n#include \"engine/math/Vector3.h\"\n#include <vector>\n")
file(WRITE "${WORK}/foundation/Bad.cpp" "#include \"foundation/Ok.h\"\n#include \"game/UpgradeStats.h\"\n")
# Private headers: each module and its own tests may use its own.
file(WRITE "${WORK}/engine/core/CoreInternals.h" "#pragma once\n")
file(WRITE "${WORK}/engine/core/OwnCore.cpp" "#include \"engine/core/CoreInternals.h\"\n")
file(WRITE "${WORK}/tests/engine/core/OwnCoreTest.cpp" "#include \"engine/core/CoreInternals.h\"\n")
file(WRITE "${WORK}/engine/render/internal/Drawer.h" "#pragma once\n#include \"engine/core/Good.h\"\n")
file(WRITE "${WORK}/engine/render/effects/OwnEffect.cpp" "#include \"engine/render/internal/Drawer.h\"\n")
file(WRITE "${WORK}/tests/engine/render/OwnDrawerTest.cpp" "#include \"engine/render/internal/Drawer.h\"\n")
# ... and no other module, not even one that may use the module itself, nor a benchmark.
file(WRITE "${WORK}/engine/render/Peek.cpp" "#include \"engine/core/Good.h\"\n#include \"engine/core/CoreInternals.h\"\n")
file(WRITE "${WORK}/foundation/Peek.cpp" "#include \"engine/render/internal/Drawer.h\"\n")
file(WRITE "${WORK}/bench/engine/PeekBench.cpp" "#include \"engine/render/internal/Drawer.h\"\n")
file(WRITE "${WORK}/rules.txt"
    "engine/math|engine/math\n"
    "tests/engine/math|engine/math\n"
    "engine/core|engine/core;engine/math\n"
    "tests/engine/core|engine/core;engine/math\n"
    "engine/render|engine/render;engine/core;engine/math\n"
    "tests/engine/render|engine/render;engine/core;engine/math\n"
    "foundation|foundation;engine/render;engine/core;engine/math\n"
    "game|game;foundation;engine/render;engine/core;engine/math\n"
    "bench|game;foundation;engine/render;engine/core;engine/math\n")

execute_process(COMMAND "${TOOL}" "${WORK}" "${WORK}/rules.txt" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
    message(FATAL_ERROR "the lint passed a tree with forbidden includes")
endif()
foreach(expected "engine/core/Bad.h:3: includes \"engine/render/Camera.h\" from engine/render/"
                 "foundation/Bad.cpp:2: includes \"game/UpgradeStats.h\" from game/"
                 "engine/render/Peek.cpp:2: includes \"engine/core/CoreInternals.h\", private to engine/core/"
                 "foundation/Peek.cpp:1: includes \"engine/render/internal/Drawer.h\", private to engine/render/"
                 "bench/engine/PeekBench.cpp:1: includes \"engine/render/internal/Drawer.h\", private to engine/render/"
                 "5 forbidden include(s)")
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing report: ${expected}")
    endif()
endforeach()
if(out MATCHES "Good.h|Ok.h|Own")
    message(FATAL_ERROR "an allowed include was reported")
endif()
