# A compiler cache when one is installed: unchanged sources rebuild from it, in this clone or in another
# clone on the same machine (paths are hashed relative to the source tree). What is built never depends
# on it. The cache lives in the user's cache folder, ccache's default.
option(ENG_CCACHE "Compile through ccache when it is installed" ON)
if(ENG_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(ENG_CCACHE_PROGRAM ccache)
    if(ENG_CCACHE_PROGRAM)
        # Precompiled headers are made just before their users compile; the sloppiness lets ccache
        # cache both.
        set(CMAKE_CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND}" -E env
                "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
                CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                "${ENG_CCACHE_PROGRAM}")
    endif()
endif()
