# Runs the layer map lint on a small build description: it must accept the map that description gives,
# refuse a stale row, an extra row and a missing map, and rewrite a stale map on request.
# Usage: cmake -DWORK=dir -DSCRIPT=LayerMap.cmake -P LayerMapSelfTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/layers.txt"
    "L|core|engine/core||box2d::box2d\n"
    "G|core::all|core\n"
    "L|game|game|core::all,core|\n")
set(begin "<!-- layer map: begin (generated from cmake/EngLibraries.cmake; lint.layers checks it) -->\n")
set(end "<!-- layer map: end -->\n")
set(map
    "| library | folder | uses | packages |\n"
    "| --- | --- | --- | --- |\n"
    "| core | `engine/core/` |  | box2d::box2d |\n"
    "| core::all | (group) | core |  |\n"
    "| game | `game/` | core::all, core |  |\n")
string(JOIN "" map ${map})

function(run_lint doc expect_ok what)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DDATA=${WORK}/layers.txt -DDOC=${WORK}/${doc} ${ARGN}
        -P "${SCRIPT}" RESULT_VARIABLE rc ERROR_VARIABLE err)
    message("${err}")
    if(expect_ok AND NOT rc EQUAL 0)
        message(FATAL_ERROR "the layer lint ${what}")
    elseif(NOT expect_ok AND rc EQUAL 0)
        message(FATAL_ERROR "the layer lint ${what}")
    endif()
    set(err "${err}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/good.md" "# Layers\n\n${begin}${map}${end}\nAfter.\n")
run_lint(good.md TRUE "failed the map its build description gives")

string(REPLACE "| game | `game/` | core::all, core |" "| game | `game/` | core |" stale "${map}")
file(WRITE "${WORK}/stale.md" "# Layers\n\n${begin}${stale}${end}\nAfter.\n")
run_lint(stale.md FALSE "passed a map with a stale row")
string(FIND "${err}" "map line 5 is\n  | game | `game/` | core |  |" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the report does not name the stale row")
endif()

file(WRITE "${WORK}/extra.md" "${begin}${map}| old | `old/` |  |  |\n${end}")
run_lint(extra.md FALSE "passed a map with a row the build does not declare")

file(WRITE "${WORK}/none.md" "# Layers\n\nNo map here.\n")
run_lint(none.md FALSE "passed a document without a map")

run_lint(stale.md TRUE "could not rewrite a stale map" -DUPDATE=ON)
file(READ "${WORK}/stale.md" rewritten)
if(NOT rewritten STREQUAL "# Layers\n\n${begin}${map}${end}\nAfter.\n")
    message(FATAL_ERROR "the rewritten map or the text around it is wrong:\n${rewritten}")
endif()
run_lint(stale.md TRUE "failed the map it wrote")
