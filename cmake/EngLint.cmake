# lint.includes: every #include "…" must stay within what the including library may use, and private
# headers within their module.
# lint.backend: no library but the game and the test support links the window backend.
# lint.format: the tracked C++ sources must match .clang-format.
# Each has a self-test that runs it on a small broken tree or graph and expects it to fail.

# Rules: one line per folder, "folder|allowed;allowed;…", longest folder wins.
get_property(libraries GLOBAL PROPERTY ENG_LIBRARIES)
eng_closure_dirs(eng_testing testing_dirs)
set(rules "")
set(all_dirs "")
foreach(lib IN LISTS libraries)
    get_property(dir GLOBAL PROPERTY ENG_DIR_${lib})
    list(APPEND all_dirs "${dir}")
endforeach()
foreach(lib IN LISTS libraries)
    get_property(dir GLOBAL PROPERTY ENG_DIR_${lib})
    eng_closure_dirs(${lib} allowed)
    list(JOIN allowed ";" allowed_text)
    string(APPEND rules "${dir}|${allowed_text}\n")
    # A library's tests may also use the test support.
    set(test_allowed ${allowed} ${testing_dirs})
    list(REMOVE_DUPLICATES test_allowed)
    list(JOIN test_allowed ";" test_allowed_text)
    string(APPEND rules "tests/${dir}|${test_allowed_text}\n")
endforeach()
list(JOIN all_dirs ";" all_dirs_text)
string(APPEND rules "bench|${all_dirs_text}\n")
file(WRITE "${PROJECT_BINARY_DIR}/lint/include_rules.txt" "${rules}")

add_executable(lint_includes "${PROJECT_SOURCE_DIR}/tests/lint/LintIncludes.cpp")
set_target_properties(lint_includes PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
add_test(NAME lint.includes
    COMMAND lint_includes ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/lint/include_rules.txt)
add_test(NAME lint.includes.detects
    COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/lint/includes-selftest
            -DTOOL=$<TARGET_FILE:lint_includes>
            -P ${PROJECT_SOURCE_DIR}/tests/lint/IncludesSelfTest.cmake)

# The link graph as configured: for each of our libraries, every target it links, directly or through
# others (aliases resolved, packages included).
function(eng_linked_targets target out)
    set(result "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
        if(NOT TARGET "${current}")
            continue()
        endif()
        get_target_property(aliased "${current}" ALIASED_TARGET)
        if(aliased)
            set(current "${aliased}")
        endif()
        if(current IN_LIST result)
            continue()
        endif()
        list(APPEND result "${current}")
        get_target_property(type "${current}" TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links "${current}" LINK_LIBRARIES)
            if(links)
                list(APPEND queue ${links})
            endif()
        endif()
        get_target_property(links "${current}" INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND queue ${links})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(graph "")
foreach(lib IN LISTS libraries)
    eng_linked_targets(${lib} linked)
    list(JOIN linked ";" linked_text)
    string(APPEND graph "${lib}|${linked_text}\n")
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/lint/link_graph.txt" "${graph}")
list(JOIN ENG_BACKEND_USERS "," backend_users)
add_test(NAME lint.backend
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${PROJECT_BINARY_DIR}/lint/link_graph.txt
            -DALLOWED=eng_backend,${backend_users} -DFORBIDDEN=eng_backend,PkgConfig::SDL2
            -P ${PROJECT_SOURCE_DIR}/tests/lint/BackendLinks.cmake)
add_test(NAME lint.backend.detects
    COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/lint/backend-selftest
            -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/lint/BackendLinks.cmake
            -P ${PROJECT_SOURCE_DIR}/tests/lint/BackendLinksSelfTest.cmake)

find_program(ENG_CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT ENG_CLANG_FORMAT)
    message(FATAL_ERROR "clang-format not found: install the Debian package clang-format (scripts/setup does)")
endif()
add_test(NAME lint.format
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DCLANG_FORMAT=${ENG_CLANG_FORMAT}
            -P ${PROJECT_SOURCE_DIR}/tests/lint/Format.cmake)
add_test(NAME lint.format.detects
    COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/lint/format-selftest
            -DSOURCE=${PROJECT_SOURCE_DIR} -DCLANG_FORMAT=${ENG_CLANG_FORMAT}
            -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/lint/Format.cmake
            -P ${PROJECT_SOURCE_DIR}/tests/lint/FormatSelfTest.cmake)
set_tests_properties(lint.includes lint.includes.detects lint.backend lint.backend.detects lint.format
    lint.format.detects PROPERTIES LABELS lint)

# lint.game_build: the play command's build preset builds no test or benchmark; its self-test adds a
# test-support program to the check, which must then fail.
if(CMAKE_GENERATOR STREQUAL "Ninja")
    add_test(NAME lint.game_build
        COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
                -DNINJA=${CMAKE_MAKE_PROGRAM} -P ${PROJECT_SOURCE_DIR}/tests/lint/GameBuild.cmake)
    add_test(NAME lint.game_build.detects
        COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
                -DNINJA=${CMAKE_MAKE_PROGRAM} -DEXTRA_TARGETS=lint_includes
                -P ${PROJECT_SOURCE_DIR}/tests/lint/GameBuild.cmake)
    set_tests_properties(lint.game_build.detects PROPERTIES PASS_REGULAR_EXPRESSION "runs test or benchmark work")
    set_tests_properties(lint.game_build lint.game_build.detects PROPERTIES LABELS lint)
endif()

include(EngLintDocs)
