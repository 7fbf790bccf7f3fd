# Every outside package, as an imported target. A missing one stops configure with the Debian
# package that provides it; scripts/setup installs them all.
find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
    message(FATAL_ERROR "pkg-config not found: install the Debian package pkg-config (scripts/setup does)")
endif()

macro(eng_require found package)
    if(NOT ${found})
        message(FATAL_ERROR "Missing dependency: install the Debian package ${package} (scripts/setup does)")
    endif()
endmacro()

find_package(box2d CONFIG QUIET)
eng_require(box2d_FOUND libbox2d-dev)

pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
eng_require(SDL2_FOUND libsdl2-dev)
pkg_check_modules(SNDFILE QUIET IMPORTED_TARGET sndfile)
eng_require(SNDFILE_FOUND libsndfile1-dev)
pkg_check_modules(ESPEAK QUIET IMPORTED_TARGET espeak-ng)
eng_require(ESPEAK_FOUND libespeak-ng-dev)

find_package(CURL QUIET)
eng_require(CURL_FOUND libcurl4-openssl-dev)
find_package(OpenSSL QUIET COMPONENTS Crypto)
eng_require(OpenSSL_FOUND libssl-dev)

# stb is header-only here: our own sources define the implementations we use.
find_path(STB_INCLUDE_DIR stb/stb_image.h)
eng_require(STB_INCLUDE_DIR libstb-dev)
add_library(eng_stb INTERFACE)
add_library(stb::stb ALIAS eng_stb)
target_include_directories(eng_stb SYSTEM INTERFACE "${STB_INCLUDE_DIR}")

if(ENG_BUILD_TESTS)
    find_package(GTest QUIET)
    eng_require(GTest_FOUND libgtest-dev)
endif()
if(ENG_BUILD_BENCH)
    find_package(benchmark QUIET)
    eng_require(benchmark_FOUND libbenchmark-dev)
endif()

find_program(ENG_MCS mcs)
find_program(ENG_MONO mono)
if(ENG_REQUIRE_INTEROP AND (NOT ENG_MCS OR NOT ENG_MONO))
    message(FATAL_ERROR "Interoperability tests required: install the Debian packages mono-mcs and mono-runtime")
endif()
