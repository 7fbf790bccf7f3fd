# Interoperability of the binary record format with Mono's formatter: the C# harness is compiled by mcs
# into Assembly-CSharp.exe (the name gives its classes their library), and the C++ side is its own test
# executable, labelled interop. Without mcs or mono the tests skip with a message; ENG_REQUIRE_INTEROP
# makes configure fail instead (EngDependencies).
set(ENG_INTEROP_DIR "${PROJECT_SOURCE_DIR}/tests/engine/persist/nrbf/interop")
set(ENG_INTEROP_EXE "${PROJECT_BINARY_DIR}/tests/Assembly-CSharp.exe")

file(GLOB interop_test_sources CONFIGURE_DEPENDS "${ENG_INTEROP_DIR}/*.cpp")
if(TARGET test_eng_persist AND interop_test_sources)
    # The recursive glob put these into test_eng_persist; they belong to the interop executable.
    get_target_property(persist_sources test_eng_persist SOURCES)
    list(REMOVE_ITEM persist_sources ${interop_test_sources})
    set_property(TARGET test_eng_persist PROPERTY SOURCES ${persist_sources})

    add_executable(test_eng_persist_interop ${interop_test_sources}
        "${PROJECT_SOURCE_DIR}/tests/engine/persist/nrbf/TestRecords.cpp")
    target_link_libraries(test_eng_persist_interop PRIVATE eng_persist eng_testing GTest::gtest_main GTest::gmock)
    eng_test_program_settings(test_eng_persist_interop)
    set_target_properties(test_eng_persist_interop PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")

    if(ENG_MCS AND ENG_MONO)
        add_custom_command(
            OUTPUT "${ENG_INTEROP_EXE}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/tests"
            COMMAND "${ENG_MCS}" -nologo -target:exe "-out:${ENG_INTEROP_EXE}"
                    "${ENG_INTEROP_DIR}/RecordInterop.cs"
            DEPENDS "${ENG_INTEROP_DIR}/RecordInterop.cs"
            COMMENT "Compiling the record interoperability harness with mcs"
            VERBATIM)
        add_custom_target(eng_interop_harness DEPENDS "${ENG_INTEROP_EXE}")
        add_dependencies(test_eng_persist eng_interop_harness)
        add_dependencies(test_eng_persist_interop eng_interop_harness)
        # The game's progress file is checked against the same harness.
        if(TARGET test_game)
            add_dependencies(test_game eng_interop_harness)
        endif()
        target_compile_definitions(test_eng_persist_interop PRIVATE
            "ENG_MONO_PATH=\"${ENG_MONO}\"" "ENG_INTEROP_EXE=\"${ENG_INTEROP_EXE}\"")
    endif()

    gtest_discover_tests(test_eng_persist_interop
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
        PROPERTIES LABELS interop)
endif()
