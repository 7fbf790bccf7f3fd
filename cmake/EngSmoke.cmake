# Smoke tests: the headless game, and each benchmark once, briefly (its numbers are not judged).
# The game must exit 0 and reach the level's exit; its pictures and saves go to a scratch folder.
# eng_smoke builds what they and the durability tests below run, so the optimised tree need not build
# the unit tests for them.
add_custom_target(eng_smoke)
add_dependencies(eng_smoke platformer)
add_test(NAME smoke.demo
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:platformer> -DSMOKE=ON
            -DWORK=${PROJECT_BINARY_DIR}/smoke-demo-work -P ${PROJECT_SOURCE_DIR}/tests/demo/CommandLine.cmake)
set_tests_properties(smoke.demo PROPERTIES LABELS smoke)
# Under the sanitizers the large-scene benchmarks (a thousand characters) take minutes a frame, so the
# benchmarks are smoke-tested in the release build only.
if(ENG_BUILD_BENCH AND NOT ENG_SANITIZE)
    foreach(bench IN LISTS ENG_BENCHMARKS)
        add_test(NAME smoke.${bench} COMMAND ${bench} --benchmark_min_time=0.001)
        set_tests_properties(smoke.${bench} PROPERTIES LABELS smoke)
    endforeach()
    if(ENG_BENCHMARKS)
        add_dependencies(eng_smoke ${ENG_BENCHMARKS})
    endif()
endif()

add_test(NAME demo.command_line
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:platformer> -P ${PROJECT_SOURCE_DIR}/tests/demo/CommandLine.cmake)
set_tests_properties(demo.command_line PROPERTIES LABELS demo)

# Durability: the save survives SIGKILL at every step of the saves and at random instants (release build
# only: it runs the game hundreds of times), and a long run on random input logs no error and keeps its
# memory flat (10,000 frames under the sanitizers, 100,000 in the release build; `scripts/soak` for
# longer). Both print their figures; scripts/test runs the release ones after the smoke tests.
add_executable(save_kill_test "${PROJECT_SOURCE_DIR}/tests/durability/SaveKillTest.cpp")
add_executable(soak "${PROJECT_SOURCE_DIR}/tests/durability/Soak.cpp")
target_link_libraries(soak PRIVATE demo)
set_target_properties(save_kill_test soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
if(ENG_SANITIZE)
    add_test(NAME soak.sanitizers COMMAND soak --frames 10000)
    set_tests_properties(soak.sanitizers PROPERTIES LABELS soak)
else()
    add_test(NAME kill.saves
        COMMAND save_kill_test $<TARGET_FILE:platformer> ${PROJECT_BINARY_DIR}/save-kill-work)
    add_test(NAME soak.release COMMAND soak --frames 100000)
    set_tests_properties(kill.saves PROPERTIES LABELS kill)
    set_tests_properties(soak.release PROPERTIES LABELS soak)
    add_dependencies(eng_smoke save_kill_test soak)
endif()
