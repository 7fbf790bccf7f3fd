# The game's command line: the headless summary, a chosen seed, the run's length and data root, the
# pictures, a window on SDL's dummy video and the fallback without video, and the usage, the scene list,
# the input file's line or the failed saves on bad input. With -DSMOKE=ON, only the smoke check: the
# game on its defaults exits 0 having completed the three levels.
# Usage: cmake -DGAME=path/to/platformer [-DWORK=scratch/folder] [-DSMOKE=ON] -P CommandLine.cmake
#
# GAME_ENV: NAME=VALUE settings for the game's environment, on top of no display.
function(run_game out_rc out_text)
    # In the scratch folder, so the default pictures land there.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            --unset=SDL_VIDEODRIVER ${GAME_ENV} "${GAME}" ${ARGN}
        WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
    set(${out_rc} "${rc}" PARENT_SCOPE)
    set(${out_text} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

function(expect_text text expected what)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what}: \"${expected}\" missing from:\n${text}")
    endif()
endfunction()

function(expect_run what expected)
    run_game(rc text ${ARGN})
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} exited with ${rc}:\n${text}")
    endif()
    foreach(line IN LISTS expected)
        expect_text("${text}" "${line}" "${what}")
    endforeach()
endfunction()

if(NOT WORK)
    set(WORK "${CMAKE_CURRENT_BINARY_DIR}/command-line-work")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

if(SMOKE)
    # The defaults but for the data home, so a test run leaves the user's saves alone.
    set(GAME_ENV "XDG_DATA_HOME=${WORK}/data")
    run_game(rc text --headless)
    set(GAME_ENV)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the headless game exited with ${rc}:\n${text}")
    endif()
    expect_text("${text}" "exit reached: yes" "the headless game")
    expect_text("${text}" "levels completed: Level1, Level2, Arena\n" "the headless game")
    file(REMOVE_RECURSE "${WORK}")
    return()
endif()

# The default run: the embedded replays play the three levels to their exits and back to the start screen.
run_game(rc text --data-dir "${WORK}/default" --screenshot "${WORK}/default.png")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game without options exited with ${rc}:\n${text}")
endif()
foreach(line "mode: headless" "seed: 1" "scene: StartScreen" "exit reached: yes" "lives: not counted"
             "levels completed: Level1, Level2, Arena\n" "level Level1: time " "points 170, deaths 1, coins 3, kills 0"
             "level Level2: time "
             "points 190, deaths 1, coins 2, kills 4, shots 5, reloads 1, items 4, keys 1, save written yes"
             "level Arena: time "
             "points 170, deaths 0, coins 3, kills 12, shots 12, reloads 1, items 2, waves 3, score 270, keys 0"
             "points: 530\n" "kept kills: 12\n" "save written: yes"
             "screenshot: ${WORK}/default-01-StartScreen.png (640x360)" "screenshot: ${WORK}/default.png (640x360)")
    expect_text("${text}" "${line}" "the default run")
endforeach()

# The summary names the seed once.
string(REGEX MATCHALL "seed: " seed_lines "${text}")
list(LENGTH seed_lines seed_count)
if(NOT seed_count EQUAL 1)
    message(FATAL_ERROR "the default run printed the seed ${seed_count} times:\n${text}")
endif()

# Without a seed a headless run is seeded with 1.
expect_run("the default seed" "mode: headless;seed: 1" --frames 2)

run_game(rc text --headless --frames 60 --seed -42)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "--headless --seed -42 exited with ${rc}:\n${text}")
endif()
expect_text("${text}" "seed: -42" "a chosen seed")

# The run's length: frames at the default step of 1/64 s, a chosen step, and a limit in seconds.
expect_run("--headless --frames 120" "frames: 120;game time: 1.875 s" --headless --frames 120)
expect_run("--frames 60" "frames: 60;game time: 0.9375 s" --headless --frames 60)
expect_run("--dt 0.25 --frames 3" "frames: 3;game time: 0.75 s" --headless --dt 0.25 --frames 3)
expect_run("--seconds 1 --dt 1/64" "frames: 64;game time: 1 s" --headless --seconds 1 --dt 1/64)
expect_run("--seconds 1 --dt 0.1" "frames: 10" --headless --seconds 1 --dt 0.1)
expect_run("--frames wins over a longer --seconds" "frames: 2" --headless --frames 2 --seconds 10)
expect_run("--windowed without a window" "mode: headless (windowed;frames: 60" --windowed --frames 60)
expect_run("--data-dir" "data root: ${WORK}/saves" --headless --frames 1 --data-dir "${WORK}/saves")
expect_run("--screenshot" "screenshot: ${WORK}/shot-01-StartScreen.png (640x360);screenshot: ${WORK}/shot.png (640x360)"
           --headless --frames 40 --screenshot "${WORK}/shot.png")
foreach(shot shot.png shot-01-StartScreen.png)
    if(NOT EXISTS "${WORK}/${shot}")
        message(FATAL_ERROR "--screenshot wrote no ${shot}")
    endif()
endforeach()
expect_run("--scene" "scene: LoadingScreen" --headless --frames 2 --scene LoadingScreen)
# The second level alone, on its own replay, to its exit, on through the arena and back to the start
# screen: the game's managers made in a level must not outlive it, and the arena's combo plays through
# the combo player the second level's sound director kept.
expect_run("--scene Level2" "scene: StartScreen;levels completed: Level2, Arena\n;exit reached: yes" --headless
           --scene Level2 --data-dir "${WORK}/level2" --screenshot "${WORK}/level2.png")
file(WRITE "${WORK}/run.txt" "# two frames of input\n1 down space\n2 up space\n")
expect_run("--input" "frames: 3" --headless --frames 3 --input "${WORK}/run.txt")
file(WRITE "${WORK}/quit.txt" "5 quit\n")
expect_run("a scripted quit" "frames: 5;screenshot: ${WORK}/quit.png (640x360)"
           --headless --input "${WORK}/quit.txt" --screenshot "${WORK}/quit.png")
file(WRITE "${WORK}/bad.txt" "1 down spase\n")
file(WRITE "${WORK}/verb.txt" "# a run\n10 tap return\n20 jump space\n")
foreach(bad_input "${WORK}/bad.txt" "${WORK}/missing.txt" "${WORK}/verb.txt")
    run_game(rc text --headless --input "${bad_input}")
    if(NOT rc EQUAL 2)
        message(FATAL_ERROR "--input ${bad_input} exited with ${rc} instead of 2:\n${text}")
    endif()
    expect_text("${text}" "${bad_input}" "--input ${bad_input}")
    string(FIND "${text}" "frames:" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "--input ${bad_input} played frames:\n${text}")
    endif()
endforeach()
expect_text("${text}" "verb.txt' line 3: " "the bad verb's line")
run_game(rc text --headless --frames 1 --screenshot "${WORK}/no/such/folder/shot.png")
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "an unwritable screenshot exited with ${rc} instead of 1:\n${text}")
endif()
# A data folder below a regular file (permissions would not stop root): every save fails with an error,
# and the replay still plays to its end.
file(WRITE "${WORK}/a-file" "")
run_game(rc text --headless --data-dir "${WORK}/a-file/data" --screenshot "${WORK}/nosave.png")
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "an unwritable --data-dir exited with ${rc} instead of 1:\n${text}")
endif()
foreach(line "[error] Could not save the record '${WORK}/a-file/data/" "exit reached: yes" "save written: no"
             "scene: StartScreen")
    expect_text("${text}" "${line}" "an unwritable --data-dir")
endforeach()

run_game(rc text --headless --scene NoSuch)
if(NOT rc EQUAL 2)
    message(FATAL_ERROR "--scene NoSuch exited with ${rc} instead of 2:\n${text}")
endif()
expect_text("${text}" "unknown scene 'NoSuch'; the scenes are: StartScreen, LoadingScreen" "--scene NoSuch")

# A window on SDL's dummy video: the 640 x 360 screen at the default scale 2, the start screen shown
# (and dummy sound, so the check is silent and needs no sound card).
set(GAME_ENV "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
run_game(rc text --windowed --frames 240 --data-dir "${WORK}/windowed")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a dummy window exited with ${rc}:\n${text}")
endif()
foreach(line "mode: windowed (scale 2, window 1280 x 720)" "frames: 240" "scene: StartScreen")
    expect_text("${text}" "${line}" "a dummy window")
endforeach()
# A player's window follows the wall clock, not the replay's fixed steps.
string(FIND "${text}" "game time: 3.75 s" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "a dummy window without --input stepped fixed frames:\n${text}")
endif()
# Scripted input steps fixed frames in a window as headless: 1/64 s, or --dt.
expect_run("--input in a window" "mode: windowed;frames: 3;game time: 0.046875 s;seed: 1"
           --windowed --frames 3 --input "${WORK}/run.txt" --data-dir "${WORK}/windowed")
foreach(mode --windowed --headless)
    expect_run("--input --dt 0.02 ${mode}" "frames: 3;game time: 0.06 s"
               ${mode} --frames 3 --dt 0.02 --input "${WORK}/run.txt" --data-dir "${WORK}/windowed")
endforeach()
# Without video one information line says so, and the run is headless (fixed steps of 1/64 s).
set(GAME_ENV "SDL_VIDEODRIVER=no-such-driver")
run_game(rc text --windowed --frames 4 --data-dir "${WORK}/novideo")
set(GAME_ENV)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "no video: exited with ${rc}:\n${text}")
endif()
foreach(line "[log] Display: video could not start" "mode: headless (windowed asked for" "game time: 0.0625 s")
    expect_text("${text}" "${line}" "no video")
endforeach()
string(REGEX MATCHALL "Display: " display_lines "${text}")
list(LENGTH display_lines display_count)
if(NOT display_count EQUAL 1)
    message(FATAL_ERROR "no video: ${display_count} display lines instead of one:\n${text}")
endif()

foreach(bad "--bogus" "--seed;x12" "--seed" "--frames;0" "--frames;-1" "--frames;-3" "--frames;1.5" "--frames"
            "--dt;0" "--dt;-0.5" "--dt;1/0" "--dt;nan" "--dt;1000" "--seconds;Infinity" "--data-dir" "--data-dir="
            "--headless;--windowed" "--headless=yes" "--scale;0" "--scale;x" "--screenshot" "--input" "--scene")
    run_game(rc text ${bad})
    if(NOT rc EQUAL 2)
        message(FATAL_ERROR "'${bad}' exited with ${rc} instead of 2")
    endif()
    expect_text("${text}" "usage: platformer" "'${bad}'")
endforeach()
file(REMOVE_RECURSE "${WORK}")
