# The libraries and what each may use. The include lint derives its rules from these lines.

# Engine modules.
eng_add_library(eng_math DEPS stb::stb)
eng_add_library(eng_core DEPS eng_math)
eng_add_library(eng_persist DEPS eng_core)
eng_add_library(eng_scene DEPS eng_core)
eng_add_library(eng_resources DEPS eng_scene)
eng_add_library(eng_physics2d DEPS eng_core box2d::box2d)
eng_add_library(eng_input DEPS eng_core)
eng_add_library(eng_render DEPS eng_resources eng_persist stb::stb)
eng_add_library(eng_physics3d DEPS eng_core eng_render)
eng_add_library(eng_audio DEPS eng_resources eng_persist PkgConfig::SNDFILE)
eng_add_library(eng_anim DEPS eng_render eng_physics2d)
eng_add_library(eng_particles DEPS eng_render eng_physics2d)
eng_add_library(eng_ui DEPS eng_render eng_input)
eng_add_library(eng_net DEPS eng_audio CURL::libcurl)
eng_add_library(eng_services DEPS eng_render eng_audio eng_physics2d eng_ui eng_persist PkgConfig::ESPEAK)

# Every engine module the frameworks build on: neither the window backend nor the test support.
eng_add_group(eng::engine
    DEPS eng_math eng_core eng_persist eng_scene eng_resources eng_physics2d eng_physics3d eng_input
         eng_render eng_audio eng_anim eng_particles eng_ui eng_net eng_services)

# The window, presenting, SDL's events and audio device, and EngineHost. Only the game and the test
# support link it (the lint.backend test checks the build graph for it).
eng_add_library(eng_backend DEPS eng::engine PkgConfig::SDL2)
eng_add_library(eng_testing DEPS eng_backend GTest::gtest)
set(ENG_BACKEND_USERS demo eng_testing)

# The game's subsystems.
eng_add_library(foundation DEPS eng::engine)
eng_add_library(audio DEPS foundation)
eng_add_library(character DEPS audio)
eng_add_library(flow DEPS character)
eng_add_library(combat DEPS flow)
eng_add_library(camera DEPS foundation)
eng_add_library(game DEPS foundation audio character flow combat camera)
eng_add_library(waves_core DEPS foundation audio)
eng_add_library(waves_spawners DEPS waves_core)
eng_add_library(tilemap DEPS eng::engine)
eng_add_library(util DEPS foundation game OpenSSL::Crypto)
eng_add_library(demo EXCLUDE main.cpp DEPS game waves_spawners tilemap util eng_backend)

add_executable(platformer demo/main.cpp)
target_link_libraries(platformer PRIVATE demo)
set_target_properties(platformer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/demo")

include(EngBuildInfo)
