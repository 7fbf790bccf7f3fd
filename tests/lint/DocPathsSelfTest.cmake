# Runs the document path lint on a small tree whose second document names five missing paths.
# Usage: cmake -DWORK=dir -DSCRIPT=DocPaths.cmake -P DocPathsSelfTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/Real.h" "#pragma once\n")
file(WRITE "${WORK}/src/sub/Other.cpp" "\n")
file(WRITE "${WORK}/good.md"
    "# Good\n\n**Where.** `src/Real.h`, `./src/Real.h`, `src/sub/`, `src/sub/Oth*.cpp`, `src/Real.*`.\n"
    "Not paths: `build/debug-asan/tests`, `eng::Format`, `1E+07`, `Engine::Step`, `a b/c`.\n"
    "Links: [real](src/Real.h), [part](src/Real.h#top), [site](https://example.org/x), [here](#good).\n"
    "```\nsrc/Fenced.h `src/Fenced.h`\n```\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -DDOCS=good.md -P "${SCRIPT}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the path lint failed a document whose paths all exist:\n${err}")
endif()

file(WRITE "${WORK}/bad.md"
    "# Bad\n"
    "`src/Real.h` moved; `src/Gone.h` is gone; `src/Real.h/` is no folder.\n"
    "`src/old/`, `src/Missing*.h`, [gone](src/Gone.md#part)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -DDOCS=good.md,bad.md -P "${SCRIPT}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
message("${err}")
if(rc EQUAL 0)
    message(FATAL_ERROR "the path lint passed a document naming missing paths")
endif()
foreach(expected "bad.md:2: `src/Gone.h` does not exist" "bad.md:2: `src/Real.h/` does not exist"
                 "bad.md:3: `src/old/` does not exist" "bad.md:3: `src/Missing*.h` does not exist"
                 "bad.md:3: `src/Gone.md` does not exist")
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing report: ${expected}")
    endif()
endforeach()
if(err MATCHES "good.md:|`src/Real.h` does")
    message(FATAL_ERROR "an existing path was reported")
endif()
