// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "media/bitmap_decode.h"
#include "media/movie.h"
#include "media/sound_bank.h"
#include "media/vbdd.h"
#include "media/vbds.h"
#include "shell/game_state.h"
vbdd::vbdd(Platform& platform) : m_Platform(platform) { m_BackBuffer.assign(640 * 480, 0); }
vbdd::~vbdd() = default;
Integer vbdd::Init(const std::string&) { return VbTrue; }
Integer vbdd::CreateDDS(DisplayDevice*, const std::string&, Integer, Integer) { return VbFalse; }
Integer vbdd::BltDDS(Long, Long, Long, Long, Integer, Long, Long) { return VbFalse; }
Integer vbdd::Flip() { return VbFalse; }
void vbdd::ClearBack() {}
const SurfaceEntry& vbdd::Surface(int ddsIndex) const { return m_Surfaces.at(ddsIndex); }
bool vbdd::SetSurface(int, int, int, const std::vector<std::uint8_t>&) { return false; }
bool WriteBitmap8(const std::string&, int, int, const std::uint8_t*, const std::array<PaletteEntry, 256>&) { return false; }
bool DecodeBitmapFile(const std::string&, DecodedBitmap&, std::string& e) { e = "pending"; return false; }
vbds::vbds(Platform& platform) : m_Platform(platform) {}
vbds::~vbds() = default;
Integer vbds::Init() { return VbTrue; }
Integer vbds::CreateDSBFromWaveFile(const std::string&, Integer) { return VbFalse; }
Integer vbds::PlayDSB(Integer, Integer) { return VbFalse; }
void vbds::StopDSB(Integer) {}
Integer vbds::IsPlaying(Integer) { return VbFalse; }
bool vbds::HasSound(int) const { return false; }
const std::string& vbds::SoundFile(int i) const { return m_Buffers.at(i).File; }
bool ReadWaveFile(const std::string&, WaveData&, std::string& e) { e = "pending"; return false; }
bool ParseWaveBytes(const std::vector<std::uint8_t>&, WaveData&, std::string& e) { e = "pending"; return false; }
bool ConvertWave(const WaveData&, int, std::vector<std::int16_t>&, std::string& e) { e = "pending"; return false; }
void LoadSounds(frmFld&) {}
std::unique_ptr<MovieDecoder> OpenMovie(const std::string&, std::string& e) { e = "pending"; return nullptr; }
