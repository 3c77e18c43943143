# The SDL platform (src/platform/sdl/: window, audio device, gamepads on
# SDL2 and SDL2_mixer), kept out of the game's own link so that a headless
# run and --version map none of SDL's libraries (libSDL2 alone brings about
# fifty: X11, Wayland, PulseAudio, ALSA, DRM, D-Bus):
#  - tagfight_sdl: the module the game opens for a window
#    (platform/sdl_module.h), built to lib/tagfight/tagfight-sdl.so beside
#    the game folder and installed the same way beside the bin folder. It
#    calls the game's own code (the platform base, traces, files) in the
#    program that loads it, which exports its symbols for that;
#  - tagfight_sdl_platform: the same platform linked directly, for the
#    benchmarks that open a window.
file(GLOB SDL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_*.cpp)

# The picture scaling, the mix limiter and the PNG writer serve the window
# alone (the headless game never links them): the module has its own.
set(SDL_MODULE_OWN_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/scale_picture.cpp ${CMAKE_SOURCE_DIR}/src/platform/mix_limiter.cpp
                           ${CMAKE_SOURCE_DIR}/src/platform/png_file.cpp)
add_library(tagfight_sdl MODULE ${SDL_PLATFORM_SOURCES} ${SDL_MODULE_OWN_SOURCES} ${CMAKE_SOURCE_DIR}/src/platform/sdl/module_entry.cpp)
target_include_directories(tagfight_sdl PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tagfight_sdl PRIVATE PkgConfig::SDL2 PkgConfig::ZLIB)
target_compile_definitions(tagfight_sdl PRIVATE TAGFIGHT_VERSION="${PROJECT_VERSION}")
set_target_properties(tagfight_sdl PROPERTIES
  PREFIX "" OUTPUT_NAME tagfight-sdl
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/tagfight)
set_target_properties(tagfight PROPERTIES ENABLE_EXPORTS ON)
# A window needs the module: it is built with the game.
add_dependencies(tagfight tagfight_sdl)

add_library(tagfight_sdl_platform STATIC ${SDL_PLATFORM_SOURCES})
target_link_libraries(tagfight_sdl_platform PUBLIC tagfight_platform PkgConfig::SDL2)
