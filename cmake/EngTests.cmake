# One test executable per library whose mirror folder under tests/ has sources.
include(GoogleTest)

# Tests find the tree's files through eng::test::SourcePath.
set_source_files_properties("${PROJECT_SOURCE_DIR}/engine/testing/SourceTree.cpp" PROPERTIES
    COMPILE_DEFINITIONS "ENG_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")

# What every test program's sources share. They compile unoptimised in the debug presets (their
# optimised code generation was most of the sanitizer build's time; the code under test keeps its own
# flags) and over one precompiled header, GoogleTest and the engine headers most tests use, made once by
# eng_test_pch for every program (one per program took 4 GB).
add_library(eng_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/TestPch.cpp")
target_link_libraries(eng_test_pch PRIVATE eng_testing GTest::gtest GTest::gmock)
target_compile_options(eng_test_pch PRIVATE $<$<CONFIG:Debug>:-O0>)
target_precompile_headers(eng_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <functional> <memory> <string> <vector>
    "${PROJECT_SOURCE_DIR}/engine/testing/TestWorld.h"
    "${PROJECT_SOURCE_DIR}/engine/core/GameObject.h"
    "${PROJECT_SOURCE_DIR}/engine/core/MonoBehaviour.h"
    "${PROJECT_SOURCE_DIR}/engine/core/Transform.h"
    "${PROJECT_SOURCE_DIR}/engine/core/Errors.h")

function(eng_test_program_settings target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
    target_precompile_headers(${target} REUSE_FROM eng_test_pch)
endfunction()

get_property(libraries GLOBAL PROPERTY ENG_LIBRARIES)
foreach(lib IN LISTS libraries)
    get_property(dir GLOBAL PROPERTY ENG_DIR_${lib})
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
    if(NOT test_sources)
        continue()
    endif()
    if(lib MATCHES "^eng_")
        set(label engine)
    elseif(lib STREQUAL "demo")
        set(label demo)
    else()
        set(label system)
    endif()
    add_executable(test_${lib} ${test_sources})
    target_link_libraries(test_${lib} PRIVATE ${lib} eng_testing GTest::gtest_main GTest::gmock)
    eng_test_program_settings(test_${lib})
    set_target_properties(test_${lib} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
    gtest_discover_tests(test_${lib}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
        PROPERTIES LABELS ${label})
endforeach()

include(EngLint)
include(EngSmoke)

# Probes proving the sanitizers are on: each must crash.
if(ENG_SANITIZE)
    foreach(probe heap_overflow signed_overflow)
        add_executable(probe_${probe} "${PROJECT_SOURCE_DIR}/tests/sanitizers/${probe}.cpp")
        set_target_properties(probe_${probe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
        add_test(NAME sanitizer.${probe} COMMAND probe_${probe})
        # Exit with an error status rather than abort, which ctest would not count as the expected failure.
        set_tests_properties(sanitizer.${probe} PROPERTIES WILL_FAIL TRUE LABELS engine
            ENVIRONMENT "ASAN_OPTIONS=abort_on_error=0:detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endforeach()
endif()
include(EngInterop)

# The demo's pictures compared with runs that draw every frame: minutes under the sanitizers, so a
# program of their own beside test_demo.
add_executable(test_demo_pictures
    "${PROJECT_SOURCE_DIR}/tests/demo_pictures/EveryFramePicturesTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/demo/PictureRuns.cpp"
    "${PROJECT_SOURCE_DIR}/tests/demo/TraceRuns.cpp")
target_link_libraries(test_demo_pictures PRIVATE demo eng_testing GTest::gtest_main GTest::gmock)
eng_test_program_settings(test_demo_pictures)
set_target_properties(test_demo_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
gtest_discover_tests(test_demo_pictures
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    PROPERTIES LABELS demo TIMEOUT 1200)
