# The game's command line: the headless summary, a chosen seed, and the usage on a bad option.
# Usage: cmake -DGAME=path/to/platformer -P CommandLine.cmake
function(run_game out_rc out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${GAME}" ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
    set(${out_rc} "${rc}" PARENT_SCOPE)
    set(${out_text} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

function(expect_text text expected what)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what}: \"${expected}\" missing from:\n${text}")
    endif()
endfunction()

run_game(rc text)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game without options exited with ${rc}:\n${text}")
endif()
expect_text("${text}" "mode: headless" "without a display")

run_game(rc text --headless --seed -42)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "--headless --seed -42 exited with ${rc}:\n${text}")
endif()
expect_text("${text}" "seed: -42" "a chosen seed")

foreach(bad "--bogus" "--seed;x12" "--seed")
    run_game(rc text ${bad})
    if(NOT rc EQUAL 2)
        message(FATAL_ERROR "'${bad}' exited with ${rc} instead of 2")
    endif()
    expect_text("${text}" "usage: platformer" "'${bad}'")
endforeach()
