// The SDL platform module's one export: the table the game looks up after
// opening the module (platform/sdl_module.h).
#include "platform/sdl_module.h"

extern "C" {
__attribute__((visibility("default"))) extern const SdlModuleTable tagfight_sdl_module;
const SdlModuleTable tagfight_sdl_module = {SdlModuleAbi, TAGFIGHT_VERSION, CreateSdlPlatform};
}
