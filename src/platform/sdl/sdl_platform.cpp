// The real platform on SDL2: one window, full screen on the desktop mode (or
// a window with --window), showing the 640 x 480 picture scaled by whole
// numbers where it fits, with black borders. Physical keys become the game's
// virtual-key and character codes. Between gated steps the game waits here
// for the next event or due gate instead of spinning.
#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "base/atomic_file.h"
#include "base/wave_file.h"
#include "platform/input_platform.h"
#include "platform/keys.h"
#include "platform/png_file.h"
#include "platform/scale_picture.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/stop_signals.h"

namespace {

// Tick count at the start of the run. A fixed base far from 0 makes the first
// pass of every gate open (their last-run times start at 0).
constexpr Long RealTickBase = 1000000;

// A physical key, its virtual-key code and the character it types without
// Shift (0: none).
struct KeyMapping {
  SDL_Scancode Scancode;
  Integer KeyCode;
  Integer KeyAscii;
};

const KeyMapping g_KeyMap[] = {
    {SDL_SCANCODE_RETURN, vk::Enter, 13},
    {SDL_SCANCODE_KP_ENTER, vk::Enter, 13},
    {SDL_SCANCODE_ESCAPE, vk::Escape, 27},
    {SDL_SCANCODE_SPACE, vk::Space, 32},
    {SDL_SCANCODE_BACKSPACE, 8, 8},
    {SDL_SCANCODE_TAB, 9, 9},
    {SDL_SCANCODE_PAGEUP, vk::PageUp, 0},
    {SDL_SCANCODE_PAGEDOWN, vk::PageDown, 0},
    {SDL_SCANCODE_END, vk::End, 0},
    {SDL_SCANCODE_HOME, vk::Home, 0},
    {SDL_SCANCODE_LEFT, vk::Left, 0},
    {SDL_SCANCODE_UP, vk::Up, 0},
    {SDL_SCANCODE_RIGHT, vk::Right, 0},
    {SDL_SCANCODE_DOWN, vk::Down, 0},
    {SDL_SCANCODE_INSERT, 45, 0},
    {SDL_SCANCODE_DELETE, 46, 0},
    {SDL_SCANCODE_LSHIFT, 16, 0},
    {SDL_SCANCODE_RSHIFT, 16, 0},
    {SDL_SCANCODE_LCTRL, 17, 0},
    {SDL_SCANCODE_RCTRL, 17, 0},
    {SDL_SCANCODE_LALT, 18, 0},
    {SDL_SCANCODE_RALT, 18, 0},
    {SDL_SCANCODE_PAUSE, 19, 0},
    {SDL_SCANCODE_CAPSLOCK, 20, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 106, '*'},
    {SDL_SCANCODE_KP_PLUS, 107, '+'},
    {SDL_SCANCODE_KP_MINUS, 109, '-'},
    {SDL_SCANCODE_KP_PERIOD, 110, '.'},
    {SDL_SCANCODE_KP_DIVIDE, 111, '/'},
    {SDL_SCANCODE_SEMICOLON, 186, ';'},
    {SDL_SCANCODE_EQUALS, 187, '='},
    {SDL_SCANCODE_COMMA, 188, ','},
    {SDL_SCANCODE_MINUS, 189, '-'},
    {SDL_SCANCODE_PERIOD, 190, '.'},
    {SDL_SCANCODE_SLASH, 191, '/'},
    {SDL_SCANCODE_GRAVE, 192, '`'},
    {SDL_SCANCODE_LEFTBRACKET, 219, '['},
    {SDL_SCANCODE_BACKSLASH, 220, '\\'},
    {SDL_SCANCODE_RIGHTBRACKET, 221, ']'},
    {SDL_SCANCODE_APOSTROPHE, 222, '\''},
};

// The game's codes for a physical key; false for a key the game never sees.
bool MapKey(SDL_Scancode scancode, Uint16 nMod, Integer& KeyCode, Integer& KeyAscii) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    int nLetter = scancode - SDL_SCANCODE_A;
    KeyCode = static_cast<Integer>('A' + nLetter);
    bool bUpper = ((nMod & KMOD_SHIFT) != 0) != ((nMod & KMOD_CAPS) != 0);
    KeyAscii = static_cast<Integer>((bUpper ? 'A' : 'a') + nLetter);
    return true;
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    // SDL orders the top row 1..9, 0.
    int nDigit = (scancode == SDL_SCANCODE_0) ? 0 : scancode - SDL_SCANCODE_1 + 1;
    KeyCode = KeyAscii = static_cast<Integer>('0' + nDigit);
    return true;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    KeyCode = static_cast<Integer>(112 + (scancode - SDL_SCANCODE_F1));
    KeyAscii = 0;
    return true;
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
    int nDigit = (scancode == SDL_SCANCODE_KP_0) ? 0 : scancode - SDL_SCANCODE_KP_1 + 1;
    KeyCode = static_cast<Integer>(96 + nDigit);
    KeyAscii = static_cast<Integer>('0' + nDigit);
    return true;
  }
  for (const KeyMapping& key : g_KeyMap) {
    if (key.Scancode == scancode) {
      KeyCode = key.KeyCode;
      KeyAscii = key.KeyAscii;
      return true;
    }
  }
  return false;
}

// The Shift argument of the key events: 1 Shift, 2 Ctrl, 4 Alt.
Integer ShiftState(Uint16 nMod) {
  return static_cast<Integer>(((nMod & KMOD_SHIFT) ? 1 : 0) | ((nMod & KMOD_CTRL) ? 2 : 0) | ((nMod & KMOD_ALT) ? 4 : 0));
}

// The event that wakes the event wait after a stop signal; it carries
// nothing (the signal itself is read at the event pass).
Uint32 g_nWakeEvent = static_cast<Uint32>(-1);

// Runs on the signal thread: SDL_PushEvent may be called from any thread.
void WakeEventWait() {
  SDL_Event event{};
  event.type = g_nWakeEvent;
  SDL_PushEvent(&event);
}

// True for a renderer that draws with the processor: SDL's own software
// renderer, or OpenGL on a software rasterizer (no graphics card).
bool DrawsInSoftware(SDL_Renderer* pRenderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(pRenderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is the current one.
  using GetString = const unsigned char* (*)(unsigned int);
  auto fnGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int GlRenderer = 0x1F01;
  const unsigned char* pName = fnGetString ? fnGetString(GlRenderer) : nullptr;
  if (!pName) return false;
  const std::string strName(reinterpret_cast<const char*>(pName));
  for (const char* szSoftware : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (strName.find(szSoftware) != std::string::npos) return true;
  return false;
}

class SdlPlatform final : public InputPlatform {
 public:
  explicit SdlPlatform(const Script& script) : InputPlatform(script) {}
  ~SdlPlatform() override;

  bool Open(const SdlPlatformOptions& options, std::string& strError);

  Long TickCount() override {
    return static_cast<Long>(static_cast<std::uint32_t>(RealTickBase) + static_cast<std::uint32_t>(GameTime()));
  }
  long long GameTime() override { return static_cast<long long>(SDL_GetTicks64() - m_nStartTicks); }

  void DoEvents() override;
  void Idle() override;
  void WaitWithoutEvents() override;
  void ParkPointer() override;
  bool PlayWaveBlocking(const std::string& strPath) override;
  bool Present(const std::uint8_t* pPixels, const PaletteEntry* pPalette) override;
  void PresentMovieFrame(const std::uint8_t* pBgra, int nWidth, int nHeight) override;
  void PresentBlack() override;
  AudioDevice* Audio() override { return m_pAudio.get(); }
  int RefreshRate() override;
  void SetMixVolumes(int nMusic, int nEffects) override;
  void SetFullScreen(bool bFull) override;

 protected:
  void ShowDialog(const std::string& strTitle, const std::string& strText) override;

 private:
  void HandleEvent(const SDL_Event& event);
  // Alt+Enter and F11 (full screen or window), F12 (screenshot): the
  // window's own keys, which the game never sees. True when it was one.
  bool HandleWindowKey(const SDL_KeyboardEvent& key);
  void ToggleFullScreen();
  void SaveScreenshot();
  void SetVolumes(const SdlPlatformOptions& options);
  bool OpenRenderer(std::string& strError);
  void UpdateScaling();
  // Puts the screen picture on the window (again, when it was exposed or resized).
  void Show();
  void ShowThroughRenderer();
  void ShowOnWindowSurface();
  bool PlayThroughDevice(AudioDevice& audio, const WaveData& wave);
  bool PlayThroughOwnDevice(const WaveData& wave);
  // The trace's event for the blocking sound, when it has started.
  void TraceBlockingPlay();

  Uint64 m_nStartTicks = 0;
  bool m_bVideoStarted = false;
  SDL_Window* m_pWindow = nullptr;
  // Null when the picture goes straight onto the window surface.
  SDL_Renderer* m_pRenderer = nullptr;
  SDL_Texture* m_pScreenTexture = nullptr;
  bool m_bSurfaceNeedsClear = true;
  // The 640 x 480 picture on screen, 0xAARRGGBB; while the game's own
  // picture is shown, made from it only when needed (ScreenPixels).
  std::vector<Uint32> m_Screen = std::vector<Uint32>(640 * 480, 0xFF000000u);
  // The game's picture on screen, as palette indices and their colours.
  bool m_bIndexed = false;
  bool m_bScreenStale = false;
  std::vector<std::uint8_t> m_Indexed = std::vector<std::uint8_t>(640 * 480, 0);
  std::uint32_t m_Lookup[256] = {};
  // What changed since the picture shown before (only it goes onto the window surface).
  PictureArea m_Changed;
  const std::vector<Uint32>& ScreenPixels();
  // Puts the picture on screen into a 640 x 480 target whose rows are nPitch bytes apart.
  void CopyScreenTo(std::uint8_t* pTarget, std::size_t nPitch);
  // Where the picture lies in the window.
  SDL_Rect m_Placement{0, 0, 640, 480};
  std::unique_ptr<AudioDevice> m_pAudio;
  std::string m_strBlockingFile;
  SdlPads m_Pads;
  bool m_bSmooth = false;
  bool m_bVsync = false;
  std::vector<int> m_MusicChannels;  // the channels the music volume is for
  std::string m_strScreenshotDir;
  // Keys whose press was the window's: their release is not the game's either.
  std::set<SDL_Scancode> m_WindowKeysDown;
};

SdlPlatform::~SdlPlatform() {
  SetStopWake(nullptr);
  m_pAudio.reset();
  if (m_pScreenTexture) SDL_DestroyTexture(m_pScreenTexture);
  if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
  if (m_pWindow) SDL_DestroyWindow(m_pWindow);
  if (m_bVideoStarted) SDL_Quit();
}

bool SdlPlatform::Open(const SdlPlatformOptions& options, std::string& strError) {
  // Nearest-neighbour scaling keeps the pixels sharp (smooth scaling on
  // request). The stop signals are the game's own (they close the window at
  // the next event pass), so SDL installs no handlers; a stop signal wakes
  // the event wait with an event.
  m_bSmooth = options.Smooth;
  m_bVsync = options.SmoothMotion;
  m_MusicChannels = options.MusicChannels;
  m_strScreenshotDir = options.ScreenshotDir;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, m_bSmooth ? "linear" : "nearest");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    strError = SDL_GetError();
    return false;
  }
  m_bVideoStarted = true;
  g_nWakeEvent = SDL_RegisterEvents(1);
  if (g_nWakeEvent != static_cast<Uint32>(-1)) SetStopWake(WakeEventWait);
  m_nStartTicks = SDL_GetTicks64();
  GetTrace().SetClock([this] { return GameTime(); });

  // The picture goes straight onto the window's own surface: for one
  // 640 x 480 picture a few times a second that costs less processor time
  // than a renderer on a software GL, and far less memory than loading any
  // GL driver. SDL_RENDER_DRIVER in the environment asks for a renderer
  // instead; so does a window system that offers no window surface.
  // Smooth scaling needs a renderer's filtering, pictures at the display's
  // refresh its presenting in step with the display.
  bool bRenderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || m_bSmooth || m_bVsync;
  if (!bRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 nFlags = SDL_WINDOW_SHOWN;
  int nWidth = 640, nHeight = 480;
  int nX = SDL_WINDOWPOS_CENTERED, nY = SDL_WINDOWPOS_CENTERED;
  if (options.Window) {
    // A window never larger than the desktop has room for.
    int nScale = std::max(1, options.Scale);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 640 && usable.h >= 480)
      nScale = std::min(nScale, std::min(usable.w / 640, usable.h / 480));
    nWidth = 640 * nScale;
    nHeight = 480 * nScale;
    nFlags |= SDL_WINDOW_RESIZABLE;
  } else {
    // Full screen at the desktop's own size, made so from the start: without
    // a window manager a window only marked full screen keeps its first size.
    nFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      nWidth = desktop.w;
      nHeight = desktop.h;
      nX = nY = 0;
    }
  }
  m_pWindow = SDL_CreateWindow("tagfight", nX, nY, nWidth, nHeight, nFlags);
  if (!m_pWindow) {
    strError = SDL_GetError();
    return false;
  }
  if (!bRenderer && !SDL_GetWindowSurface(m_pWindow)) bRenderer = true;
  if (bRenderer && !OpenRenderer(strError)) return false;
  // Asked for only to present in step with the display, a renderer that
  // draws in software costs far more than the window surface: the pictures
  // go there, paced by the clock.
  if (m_pRenderer && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && !m_bSmooth && DrawsInSoftware(m_pRenderer)) {
    SDL_DestroyTexture(m_pScreenTexture);
    SDL_DestroyRenderer(m_pRenderer);
    m_pScreenTexture = nullptr;
    m_pRenderer = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(m_pWindow) && !OpenRenderer(strError)) return false;
  }
  UpdateScaling();

  SDL_ShowCursor(SDL_DISABLE);
  // Pointer motion is of no use to the game; ignoring it also keeps a parked
  // pointer from waking the waiting loop. Characters come from the key-down.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_StopTextInput();
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
  PresentBlack();

  if (!options.RecordFile.empty() && !StartRecording(options.RecordFile)) {
    strError = "cannot write the recording " + options.RecordFile + ": " + RecordingFault();
    return false;
  }

  std::string strAudioError;
  m_pAudio = CreateSdlAudioDevice(strAudioError);
  if (!m_pAudio) std::fprintf(stderr, "tagfight: no sound: %s\n", strAudioError.c_str());
  if (m_pAudio) SetVolumes(options);
  m_Pads.Open(options.PadMappingsFile);
  return true;
}

bool SdlPlatform::OpenRenderer(std::string& strError) {
  m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, m_bVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  // Without a renderer in step with the display, any renderer.
  if (!m_pRenderer && m_bVsync) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, 0);
  if (!m_pRenderer) {
    // Where no renderer works, the picture goes onto the window surface.
    if (SDL_GetWindowSurface(m_pWindow)) return true;
    strError = SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(m_pRenderer, 640, 480);
  m_pScreenTexture = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  if (!m_pScreenTexture) {
    strError = SDL_GetError();
    SDL_DestroyRenderer(m_pRenderer);
    m_pRenderer = nullptr;
    return SDL_GetWindowSurface(m_pWindow) != nullptr;
  }
  return true;
}

// The volumes are the mixer's, per channel; the game's own sound calls stay
// as they are, so a quieter or muted run plays the same game.
void SdlPlatform::SetVolumes(const SdlPlatformOptions& options) {
  for (int nChannel = 0; nChannel < Mix_AllocateChannels(-1); ++nChannel) {
    bool bMusic = std::find(options.MusicChannels.begin(), options.MusicChannels.end(), nChannel) !=
                  options.MusicChannels.end();
    int nPercent = std::clamp(bMusic ? options.MusicVolume : options.EffectsVolume, 0, 100);
    Mix_Volume(nChannel, nPercent * MIX_MAX_VOLUME / 100);
  }
}

void SdlPlatform::SetMixVolumes(int nMusic, int nEffects) {
  if (!m_pAudio) return;
  SdlPlatformOptions volumes;
  volumes.MusicChannels = m_MusicChannels;
  volumes.MusicVolume = nMusic;
  volumes.EffectsVolume = nEffects;
  SetVolumes(volumes);
}

void SdlPlatform::SetFullScreen(bool bFull) {
  const bool bNow = (SDL_GetWindowFlags(m_pWindow) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (bNow != bFull) ToggleFullScreen();
}

bool SdlPlatform::HandleWindowKey(const SDL_KeyboardEvent& key) {
  SDL_Scancode scancode = key.keysym.scancode;
  if (key.type == SDL_KEYUP) return m_WindowKeysDown.erase(scancode) > 0;
  bool bEnter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  bool bToggle = (bEnter && (key.keysym.mod & KMOD_ALT) != 0) || scancode == SDL_SCANCODE_F11;
  bool bShot = scancode == SDL_SCANCODE_F12;
  if (!bToggle && !bShot) return false;
  m_WindowKeysDown.insert(scancode);
  if (key.repeat) return true;
  if (bToggle) ToggleFullScreen();
  if (bShot) SaveScreenshot();
  return true;
}

void SdlPlatform::ToggleFullScreen() {
  bool bFull = (SDL_GetWindowFlags(m_pWindow) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (SDL_SetWindowFullscreen(m_pWindow, bFull ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "tagfight: cannot switch to %s: %s\n", bFull ? "a window" : "full screen", SDL_GetError());
    return;
  }
  if (bFull) {
    // Back from a full screen the game started in: a window of a size that fits.
    SDL_SetWindowBordered(m_pWindow, SDL_TRUE);
    SDL_SetWindowResizable(m_pWindow, SDL_TRUE);
    int nWidth = 0, nHeight = 0;
    SDL_GetWindowSize(m_pWindow, &nWidth, &nHeight);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (nWidth >= usable.w || nHeight >= usable.h)) {
      int nScale = std::max(1, std::min((usable.w - 64) / 640, (usable.h - 64) / 480));
      SDL_SetWindowSize(m_pWindow, 640 * nScale, 480 * nScale);
      SDL_SetWindowPosition(m_pWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  UpdateScaling();
  Show();
}

void SdlPlatform::SaveScreenshot() {
  std::string strError;
  if (m_strScreenshotDir.empty()) strError = "no folder for screenshots (HOME is not set)";
  if (!strError.empty() || !MakeFolders(m_strScreenshotDir, strError)) {
    std::fprintf(stderr, "tagfight: no screenshot: %s\n", strError.c_str());
    return;
  }
  std::error_code ec;
  std::time_t nNow = std::time(nullptr);
  char szStamp[32] = "";
  std::strftime(szStamp, sizeof szStamp, "%Y%m%d-%H%M%S", std::localtime(&nNow));
  std::string strPath;
  // A second shot within the same second gets a number of its own.
  for (int n = 0; n < 1000; ++n) {
    strPath = m_strScreenshotDir + "/tagfight-" + szStamp + (n > 0 ? "-" + std::to_string(n) : "") + ".png";
    if (!std::filesystem::exists(strPath, ec)) break;
  }
  if (WritePngFile(strPath, 640, 480, ScreenPixels().data(), strError))
    std::fprintf(stderr, "tagfight: screenshot saved as %s\n", strPath.c_str());
  else
    std::fprintf(stderr, "tagfight: no screenshot: %s\n", strError.c_str());
}

int SdlPlatform::RefreshRate() {
  SDL_DisplayMode mode;
  if (m_pWindow && SDL_GetWindowDisplayMode(m_pWindow, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void SdlPlatform::UpdateScaling() {
  int nWidth = 0, nHeight = 0;
  if (m_pRenderer)
    SDL_GetRendererOutputSize(m_pRenderer, &nWidth, &nHeight);
  else
    SDL_GetWindowSizeInPixels(m_pWindow, &nWidth, &nHeight);
  // Whole-number scaling keeps every pixel the same size; a screen smaller
  // than the picture (or smooth scaling) gets a plain 4:3 fit instead.
  int nScale = m_bSmooth ? 0 : std::min(nWidth / 640, nHeight / 480);
  if (nScale >= 1) {
    m_Placement = SDL_Rect{(nWidth - 640 * nScale) / 2, (nHeight - 480 * nScale) / 2, 640 * nScale, 480 * nScale};
  } else {
    double dScale = std::min(nWidth / 640.0, nHeight / 480.0);
    int nFitWidth = std::max(1, static_cast<int>(640 * dScale)), nFitHeight = std::max(1, static_cast<int>(480 * dScale));
    m_Placement = SDL_Rect{(nWidth - nFitWidth) / 2, (nHeight - nFitHeight) / 2, nFitWidth, nFitHeight};
  }
  if (m_pRenderer) SDL_RenderSetIntegerScale(m_pRenderer, nScale >= 1 ? SDL_TRUE : SDL_FALSE);
  m_bSurfaceNeedsClear = true;
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      DeliverClose();
      break;
    case SDL_KEYDOWN: {
      if (HandleWindowKey(event.key)) break;
      Integer KeyCode = 0, KeyAscii = 0;
      if (MapKey(event.key.keysym.scancode, event.key.keysym.mod, KeyCode, KeyAscii))
        DeliverKeyDown(KeyCode, ShiftState(event.key.keysym.mod), KeyAscii);
      break;
    }
    case SDL_KEYUP: {
      if (HandleWindowKey(event.key)) break;
      Integer KeyCode = 0, KeyAscii = 0;
      if (MapKey(event.key.keysym.scancode, event.key.keysym.mod, KeyCode, KeyAscii))
        DeliverKeyUp(KeyCode, ShiftState(event.key.keysym.mod));
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) DeliverClick();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        UpdateScaling();
        Show();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        m_bSurfaceNeedsClear = true;
        Show();
      }
      break;
    default:
      m_Pads.Handle(event, [this](const PadEvent& pad) { DeliverPad(pad); });
      break;
  }
}

void SdlPlatform::DoEvents() {
  DeliverScripted(GameTime());
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  RunBackgroundWork();
}

void SdlPlatform::Idle() {
  std::uint32_t nWait = 0;
  if (!TakeDueWait(nWait)) {
    DoEvents();
    RunFrameWork();
    return;
  }
  long long nNextScripted = 0;
  if (NextScripted(nNextScripted)) {
    long long nUntil = std::max(0LL, nNextScripted - GameTime());
    if (nUntil < static_cast<long long>(nWait)) nWait = static_cast<std::uint32_t>(nUntil);
  }
  nWait = CapFrameWait(CapWait(nWait));
  // With the network's wait, the window's events are let through at least
  // about 60 times a second (the display's own pace).
  constexpr std::uint32_t WindowPassMs = 16;
  if (nWait > 0 && WaitForBackground(std::min(nWait, WindowPassMs))) nWait = 0;
  if (nWait > 0) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint32_t>(nWait, 0x7FFFFFFF))))
      HandleEvent(event);
  }
  DoEvents();
  RunFrameWork();
}

void SdlPlatform::WaitWithoutEvents() {
  DeliverEndRequest();
  std::uint32_t nWait = 0;
  if (!TakeDueWait(nWait)) return;
  // Events stay queued for the next pass that lets them through.
  if (nWait > 0) SDL_Delay(nWait);
  DeliverEndRequest();
}

void SdlPlatform::ParkPointer() {
  // Only a pointer over our window is moved: a windowed game must not take
  // the pointer away from the rest of the desktop.
  if (SDL_GetMouseFocus() != m_pWindow) return;
  int nX = 0, nY = 0, nNowX = 0, nNowY = 0;
  if (m_pRenderer) {
    SDL_RenderLogicalToWindow(m_pRenderer, 639.0f, 479.0f, &nX, &nY);
  } else {
    nX = m_Placement.x + (639 * m_Placement.w) / 640;
    nY = m_Placement.y + (479 * m_Placement.h) / 480;
  }
  SDL_GetMouseState(&nNowX, &nNowY);
  if (nNowX != nX || nNowY != nY) SDL_WarpMouseInWindow(m_pWindow, nX, nY);
}

bool SdlPlatform::Present(const std::uint8_t* pPixels, const PaletteEntry* pPalette) {
  std::uint32_t lookup[256];
  MakePixelLookup(pPalette, lookup);
  PictureArea changed;
  if (m_bIndexed && std::memcmp(lookup, m_Lookup, sizeof lookup) == 0) {
    changed = ChangedArea(m_Indexed.data(), pPixels);
    // The same picture is on the screen already.
    if (changed.Empty()) return true;
  }
  std::memcpy(m_Indexed.data(), pPixels, m_Indexed.size());
  std::memcpy(m_Lookup, lookup, sizeof lookup);
  m_bIndexed = m_bScreenStale = true;
  m_Changed = changed;
  Show();
  m_Changed = PictureArea{};
  return true;
}

const std::vector<Uint32>& SdlPlatform::ScreenPixels() {
  if (m_bIndexed && m_bScreenStale) {
    ScalePicture(m_Indexed.data(), m_Lookup, 1, reinterpret_cast<std::uint8_t*>(m_Screen.data()), 640 * 4);
    m_bScreenStale = false;
  }
  return m_Screen;
}

void SdlPlatform::CopyScreenTo(std::uint8_t* pTarget, std::size_t nPitch) {
  if (m_bIndexed) {
    ScalePicture(m_Indexed.data(), m_Lookup, 1, pTarget, nPitch);
    return;
  }
  for (int y = 0; y < 480; ++y)
    std::memcpy(pTarget + static_cast<std::size_t>(y) * nPitch, m_Screen.data() + static_cast<std::size_t>(y) * 640, 640 * 4);
}

void SdlPlatform::PresentMovieFrame(const std::uint8_t* pBgra, int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return;
  m_bIndexed = false;
  std::fill(m_Screen.begin(), m_Screen.end(), 0xFF000000u);
  // Centred at its own size; a movie larger than the screen is shrunk to fit.
  int nShownWidth = nWidth, nShownHeight = nHeight;
  if (nWidth > 640 || nHeight > 480) {
    double dScale = std::min(640.0 / nWidth, 480.0 / nHeight);
    nShownWidth = std::clamp(static_cast<int>(nWidth * dScale), 1, 640);
    nShownHeight = std::clamp(static_cast<int>(nHeight * dScale), 1, 480);
  }
  int nLeft = (640 - nShownWidth) / 2, nTop = (480 - nShownHeight) / 2;
  for (int y = 0; y < nShownHeight; ++y) {
    const std::uint8_t* pRow = pBgra + static_cast<std::size_t>(y * nHeight / nShownHeight) * nWidth * 4;
    Uint32* pTarget = m_Screen.data() + static_cast<std::size_t>(nTop + y) * 640 + nLeft;
    for (int x = 0; x < nShownWidth; ++x) {
      const std::uint8_t* pPixel = pRow + static_cast<std::size_t>(x * nWidth / nShownWidth) * 4;
      pTarget[x] = 0xFF000000u | (Uint32(pPixel[2]) << 16) | (Uint32(pPixel[1]) << 8) | Uint32(pPixel[0]);
    }
  }
  Show();
}

void SdlPlatform::PresentBlack() {
  m_bIndexed = false;
  std::fill(m_Screen.begin(), m_Screen.end(), 0xFF000000u);
  Show();
}

void SdlPlatform::Show() {
  if (m_pRenderer) {
    ShowThroughRenderer();
  } else {
    ShowOnWindowSurface();
  }
}

void SdlPlatform::ShowThroughRenderer() {
  // Written straight into the streaming texture, once per picture; the
  // renderer scales it.
  void* pTexture = nullptr;
  int nPitch = 0;
  if (SDL_LockTexture(m_pScreenTexture, nullptr, &pTexture, &nPitch) == 0) {
    CopyScreenTo(static_cast<std::uint8_t*>(pTexture), static_cast<std::size_t>(nPitch));
    SDL_UnlockTexture(m_pScreenTexture);
  }
  SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
  SDL_RenderClear(m_pRenderer);
  SDL_RenderCopy(m_pRenderer, m_pScreenTexture, nullptr, nullptr);
  SDL_RenderPresent(m_pRenderer);
}

void SdlPlatform::ShowOnWindowSurface() {
  SDL_Surface* pWindow = SDL_GetWindowSurface(m_pWindow);
  if (!pWindow) return;
  if (m_bSurfaceNeedsClear) {
    SDL_FillRect(pWindow, nullptr, SDL_MapRGB(pWindow->format, 0, 0, 0));
  }
  SDL_Rect place = m_Placement;
  const SDL_PixelFormat* pFormat = pWindow->format;
  bool bSameLayout = pFormat->BytesPerPixel == 4 && pFormat->Rmask == 0x00FF0000u && pFormat->Gmask == 0x0000FF00u &&
                     pFormat->Bmask == 0x000000FFu;
  int nScale = place.w / 640;
  bool bInside = place.x >= 0 && place.y >= 0 && place.x + place.w <= pWindow->w && place.y + place.h <= pWindow->h;
  if (bSameLayout && bInside && nScale >= 1 && place.w == 640 * nScale && place.h == 480 * nScale &&
      SDL_LockSurface(pWindow) == 0) {
    // Whole-number scaling: every pixel becomes an nScale x nScale block.
    std::uint8_t* pFirst = static_cast<std::uint8_t*>(pWindow->pixels) +
                           static_cast<std::size_t>(place.y) * pWindow->pitch + static_cast<std::size_t>(place.x) * 4;
    const std::size_t nPitch = static_cast<std::size_t>(pWindow->pitch);
    if (m_bIndexed) {
      if (m_bSurfaceNeedsClear) m_Changed = PictureArea{};
      ScalePicture(m_Indexed.data(), m_Lookup, nScale, pFirst, nPitch, m_Changed);
      place = SDL_Rect{place.x + m_Changed.X0 * nScale, place.y + m_Changed.Y0 * nScale,
                       (m_Changed.X1 - m_Changed.X0) * nScale, (m_Changed.Y1 - m_Changed.Y0) * nScale};
    } else {
      for (int y = 0; y < 480; ++y) {
        const Uint32* pSource = m_Screen.data() + static_cast<std::size_t>(y) * 640;
        std::uint8_t* pRow = pFirst + static_cast<std::size_t>(y) * nScale * nPitch;
        for (int x = 0; x < 640; ++x)
          for (int k = 0; k < nScale; ++k) std::memcpy(pRow + 4 * (static_cast<std::size_t>(x) * nScale + k), &pSource[x], 4);
        for (int k = 1; k < nScale; ++k) std::memcpy(pRow + k * nPitch, pRow, static_cast<std::size_t>(place.w) * 4);
      }
    }
    SDL_UnlockSurface(pWindow);
  } else if (SDL_Surface* pScreen = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(ScreenPixels().data()), 640,
                                                                        480, 32, 640 * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_BlitScaled(pScreen, nullptr, pWindow, &place);
    SDL_FreeSurface(pScreen);
  }
  if (m_bSurfaceNeedsClear) {
    SDL_UpdateWindowSurface(m_pWindow);
    m_bSurfaceNeedsClear = false;
  } else {
    SDL_UpdateWindowSurfaceRects(m_pWindow, &place, 1);
  }
}

void SdlPlatform::ShowDialog(const std::string& strTitle, const std::string& strText) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, strTitle.c_str(), strText.c_str(), m_pWindow);
}

bool SdlPlatform::PlayWaveBlocking(const std::string& strPath) {
  WaveData wave;
  std::string strError;
  if (!ReadWaveFile(strPath, wave, strError)) return false;
  m_strBlockingFile = strPath;
  return m_pAudio ? PlayThroughDevice(*m_pAudio, wave) : PlayThroughOwnDevice(wave);
}

void SdlPlatform::TraceBlockingPlay() {
  GetTrace().Event("sound", {{"op", Trace::Str("play")},
                             {"buf", Trace::Num(-1)},
                             {"loop", Trace::Bool(false)},
                             {"file", Trace::Str(m_strBlockingFile)}});
}

// Plays on channel 0 of the game's audio device, which is free once the sound
// layer has been released.
bool SdlPlatform::PlayThroughDevice(AudioDevice& audio, const WaveData& wave) {
  std::vector<std::int16_t> samples;
  std::string strError;
  if (!ConvertWave(wave, audio.SampleRate(), samples, strError)) return false;
  if (!audio.Load(0, samples, strError) || !audio.Play(0, false, strError)) {
    audio.Free(0);
    return false;
  }
  TraceBlockingPlay();
  Uint64 nLengthMs = samples.size() / 2 * 1000 / static_cast<Uint64>(std::max(1, audio.SampleRate()));
  Uint64 nGiveUp = SDL_GetTicks64() + nLengthMs + 1000;
  while (audio.IsPlaying(0) && SDL_GetTicks64() < nGiveUp && !StopRequested()) SDL_Delay(5);
  audio.Free(0);
  return true;
}

// Without the game's audio device, opens one for the length of the sound.
bool SdlPlatform::PlayThroughOwnDevice(const WaveData& wave) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  bool bPlayed = false;
  std::vector<std::int16_t> samples;
  std::string strError;
  if (nDevice != 0 && ConvertWave(wave, have.freq, samples, strError) &&
      SDL_QueueAudio(nDevice, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) == 0) {
    SDL_PauseAudioDevice(nDevice, 0);
    TraceBlockingPlay();
    Uint64 nLengthMs = samples.size() / 2 * 1000 / static_cast<Uint64>(std::max(1, have.freq));
    Uint64 nGiveUp = SDL_GetTicks64() + nLengthMs + 1000;
    while (SDL_GetQueuedAudioSize(nDevice) > 0 && SDL_GetTicks64() < nGiveUp && !StopRequested()) SDL_Delay(5);
    // Let the device play out the last block it took from the queue.
    SDL_Delay(static_cast<Uint32>(1000 * have.samples / std::max(1, have.freq)) + 10);
    bPlayed = true;
  }
  if (nDevice != 0) SDL_CloseAudioDevice(nDevice);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return bPlayed;
}

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string& strError) {
  Script script = options.Input;
  if (!options.ScriptFile.empty()) {
    Script fromFile;
    std::string strScriptError;
    if (!LoadScriptFile(options.ScriptFile, fromFile, strScriptError)) {
      strError = options.ScriptFile + ": " + strScriptError;
      return nullptr;
    }
    script.Events.insert(script.Events.end(), fromFile.Events.begin(), fromFile.Events.end());
    std::stable_sort(script.Events.begin(), script.Events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.Time < b.Time; });
  }
  auto pPlatform = std::make_unique<SdlPlatform>(script);
  if (!pPlatform->Open(options, strError)) return nullptr;
  return pPlatform;
}
