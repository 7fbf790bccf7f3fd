# The game's command line: the headless summary, a chosen seed, the run's length and data root, and the
# usage on a bad option.
# Usage: cmake -DGAME=path/to/platformer [-DWORK=scratch/folder] -P CommandLine.cmake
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

# The run's length: frames at the default step of 1/64 s, a chosen step, and a limit in seconds.
function(expect_run what expected)
    run_game(rc text ${ARGN})
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} exited with ${rc}:\n${text}")
    endif()
    foreach(line IN LISTS expected)
        expect_text("${text}" "${line}" "${what}")
    endforeach()
endfunction()
expect_run("--headless --frames 120" "frames: 120;game time: 1.875 s" --headless --frames 120)
expect_run("the default length" "frames: 60;game time: 0.9375 s" --headless)
expect_run("--dt 0.25 --frames 3" "frames: 3;game time: 0.75 s" --headless --dt 0.25 --frames 3)
expect_run("--seconds 1 --dt 1/64" "frames: 64;game time: 1 s" --headless --seconds 1 --dt 1/64)
expect_run("--seconds 1 --dt 0.1" "frames: 10" --headless --seconds 1 --dt 0.1)
expect_run("--frames wins over a longer --seconds" "frames: 2" --headless --frames 2 --seconds 10)
expect_run("--windowed without a window" "mode: headless (windowed;frames: 60" --windowed)

if(NOT WORK)
    set(WORK "${CMAKE_CURRENT_BINARY_DIR}/command-line-work")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
expect_run("--data-dir" "data root: ${WORK}/saves" --headless --frames 1 --data-dir "${WORK}/saves")
file(REMOVE_RECURSE "${WORK}")

foreach(bad "--bogus" "--seed;x12" "--seed" "--frames;0" "--frames;-3" "--frames;1.5" "--frames"
            "--dt;0" "--dt;-0.5" "--dt;1/0" "--dt;nan" "--seconds;Infinity" "--data-dir" "--data-dir="
            "--headless;--windowed" "--headless=yes" "--scale;0" "--scale;x" "--screenshot")
    run_game(rc text ${bad})
    if(NOT rc EQUAL 2)
        message(FATAL_ERROR "'${bad}' exited with ${rc} instead of 2")
    endif()
    expect_text("${text}" "usage: platformer" "'${bad}'")
endforeach()
