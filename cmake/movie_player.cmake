# The movie player on FFmpeg (src/media/ffmpeg/), kept out of the game's own
# link so that a run without movies never maps FFmpeg and the hundred-odd
# libraries it pulls in:
#  - tagfight_movie: the module the game opens when the first movie plays,
#    built to lib/tagfight/tagfight-movie.so beside the game folder and
#    installed the same way beside the bin folder (media/movie_module.h);
#  - tagfight_movie_ffmpeg: the same player linked directly, for the content
#    checker, the tests and the fuzz target.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)

set(MOVIE_PLAYER_SOURCE ${CMAKE_SOURCE_DIR}/src/media/ffmpeg/movie_ffmpeg.cpp)
add_library(tagfight_movie MODULE ${MOVIE_PLAYER_SOURCE} ${CMAKE_SOURCE_DIR}/src/media/ffmpeg/module_entry.cpp
                                  ${CMAKE_SOURCE_DIR}/src/base/game_file.cpp ${CMAKE_SOURCE_DIR}/src/base/stop_request.cpp)
target_include_directories(tagfight_movie PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tagfight_movie PRIVATE PkgConfig::FFMPEG)
target_compile_definitions(tagfight_movie PRIVATE TAGFIGHT_VERSION="${PROJECT_VERSION}")
if(NOT TAGFIGHT_SANITIZE)
  # Every symbol it needs comes from its own libraries (the sanitizers'
  # come from the program that loads it).
  target_link_options(tagfight_movie PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(tagfight_movie PROPERTIES
  PREFIX "" OUTPUT_NAME tagfight-movie
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/tagfight)
# The game starts its movies from the module: it is built with the game.
add_dependencies(tagfight tagfight_movie)

add_library(tagfight_movie_ffmpeg STATIC ${MOVIE_PLAYER_SOURCE})
target_link_libraries(tagfight_movie_ffmpeg PUBLIC tagfight_media PkgConfig::FFMPEG)
