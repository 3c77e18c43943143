// The movie player module's one export: the table the game looks up after
// opening the module (media/movie_module.h).
#include "media/ffmpeg/movie_ffmpeg.h"
#include "media/movie_module.h"

extern "C" {
__attribute__((visibility("default"))) extern const MovieModuleTable tagfight_movie_module;
const MovieModuleTable tagfight_movie_module = {MovieModuleAbi, TAGFIGHT_VERSION, OpenFfmpegMovie};
}
