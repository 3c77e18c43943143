// Placeholder definitions until the shell lands; its owner deletes this file.
#include "shell/game_state.h"
#include "shell/intro.h"
#include "platform/headless_platform.h"
#include "platform/sdl_platform.h"
void frmFld::Form_Load() {}
void frmFld::Form_Activate() {}
void frmFld::Form_Unload() {}
// The one form handler here with an effect: it passes the close on with status 0.
void frmFld::Form_Close() { CloseGameScreen(0); }
// Gives no platform, so a caller must test for null; the reason is left in e.
std::unique_ptr<Platform> CreateSdlPlatform(const SdlPlatformOptions&, std::string& e) { e = "pending"; return nullptr; }
std::unique_ptr<Platform> CreateHeadlessPlatform(const Script&, Long) { return nullptr; }
// Fails without filling in the script or the message.
bool ParseScript(const std::string&, Script&, std::string&) { return false; }
bool LoadScriptFile(const std::string&, Script&, std::string&) { return false; }
std::string KeyName(Integer) { return {}; }
Integer KeyCodeOf(const std::string&) { return 0; }
Integer KeyAsciiOf(Integer) { return 0; }
