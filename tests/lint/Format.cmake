# Fails when a C++ source of ROOT differs from what clang-format makes of it.
# The files are git's tracked ones, or every source below ROOT outside a git checkout.
# Usage: cmake -DROOT=dir -DCLANG_FORMAT=clang-format -P Format.cmake
cmake_policy(SET CMP0007 NEW)
execute_process(COMMAND git -C "${ROOT}" rev-parse --show-toplevel
    RESULT_VARIABLE not_git OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT not_git AND top STREQUAL ROOT)
    execute_process(COMMAND git -C "${ROOT}" ls-files -- *.h *.hpp *.cpp *.cc *.inl
        OUTPUT_VARIABLE listed)
    string(REPLACE "\n" ";" files "${listed}")
    list(FILTER files EXCLUDE REGEX "^$")
else()
    file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp" "${ROOT}/*.cc"
         "${ROOT}/*.inl")
endif()
if(NOT files)
    message("no C++ sources to check")
    return()
endif()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
    WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE rc)
list(LENGTH files count)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "clang-format found misformatted lines (fix with: clang-format -i FILE)")
endif()
message("${count} files formatted as .clang-format asks")
