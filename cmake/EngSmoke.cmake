# Smoke tests: the headless game, and each benchmark once, briefly (its numbers are not judged).
# The game must exit 0 and reach the level's exit; its pictures and saves go to a scratch folder.
# eng_smoke builds what they run, so the optimised tree need not build the unit tests for them.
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
