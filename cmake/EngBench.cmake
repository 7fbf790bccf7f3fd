# One Google Benchmark program per folder of bench/ (bench/engine gives bench_engine), each with the
# shared allocation counter.
file(GLOB bench_dirs LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/bench/*")
set(ENG_BENCHMARKS "")
foreach(dir IN LISTS bench_dirs)
    if(NOT IS_DIRECTORY "${dir}")
        continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT sources)
        continue()
    endif()
    get_filename_component(name "${dir}" NAME)
    add_executable(bench_${name} ${sources} "${PROJECT_SOURCE_DIR}/bench/AllocCounter.cpp")
    target_link_libraries(bench_${name} PRIVATE demo benchmark::benchmark_main)
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bench")
    list(APPEND ENG_BENCHMARKS bench_${name})
endforeach()

# Every benchmark program, for scripts/bench.
add_custom_target(eng_benchmarks)
if(ENG_BENCHMARKS)
    add_dependencies(eng_benchmarks ${ENG_BENCHMARKS})
endif()
