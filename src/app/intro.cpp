// The intro Form1: two movies one after the other, each centred on black,
// paced at the movie's own frame rate on the platform clock. The player
// reports its position after every frame; the first movie gives way to the
// second at position 120, the second ends the intro after position 128. A
// click or a key skips ahead. A movie that cannot be played shows nothing and
// reports no positions, so only a click or key moves the intro on. A movie's
// sound track starts together with its first picture and is stopped
// whenever the movie is closed; both run on the same clock from then on.
#include "app/intro.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/game_path.h"

namespace {

// Movie positions (in frames) that move the intro on.
constexpr long long Movie1LastPosition = 120;  // movie 1 is left at this position
constexpr long long Movie2LastPosition = 128;  // movie 2 ends after this position

// With nothing to play, the intro looks at its events this often while it
// waits for a click or key.
constexpr Long WaitForKeyMs = 1000;

}  // namespace

Form1::Form1(Platform& platform, const std::string& strAppPath) : m_Platform(platform), m_strAppPath(strAppPath) {}

void Form1::Run() { RunScreen(m_Platform, *this); }

void Form1::Enter() {
  m_pPreviousEvents = m_Platform.Events();
  m_Platform.SetWindowEvents(this);
  Form_Load();
  Form_Activate();
}

void Form1::Leave() {
  StopMovieSound();
  m_Platform.SetWindowEvents(m_pPreviousEvents);
}

void Form1::Form_Load() {
  // The window covers the screen in black; AppPath came with the window.
  m_Platform.PresentBlack();
}

void Form1::Form_Activate() {
  OpenStageMovie("logo\\logo.avi");
  MovieStage = 1;
}

void Form1::OpenStageMovie(const char* szFile) {
  StopMovieSound();
  m_pMovie.reset();
  m_strMovieFile = szFile;
  std::string strError;
  m_pMovie = OpenMovieFile(m_strAppPath + szFile, strError);
  // A movie that is not there is simply skipped, and so is every movie
  // when the movie player is missing (said once by the player); one that is
  // there but cannot be played is a fault of the content, said on stderr.
  std::error_code ec;
  if (!m_pMovie && !MoviePlayerMissing() && std::filesystem::exists(ResolveGamePath(m_strAppPath + szFile), ec))
    std::fprintf(stderr, "tagfight: %s cannot be played: %s\n", DisplayName(szFile).c_str(), strError.c_str());
  m_nPosition = 0;
  m_nFramesShown = 0;
  StartMovieSound();
  m_nMovieStartTick = m_Platform.TickCount();
  m_Platform.PresentBlack();
  m_Platform.GetTrace().Event("intro", {{"file", Trace::Str(szFile)},
                                        {"open", Trace::Bool(m_pMovie != nullptr)},
                                        {"error", Trace::Str(strError)}});
}

void Form1::PlayStep() {
  if (!m_pMovie) {
    m_Platform.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(m_Platform.TickCount()) + WaitForKeyMs));
    return;
  }
  // Frame n is due n frame periods after the start, so the pace does not drift.
  double dFps = m_pMovie->FramesPerSecond();
  if (!(dFps > 0.0)) dFps = 15.0;
  auto nDueMs = static_cast<std::uint32_t>(std::llround(static_cast<double>(m_nFramesShown) * 1000.0 / dFps));
  Long nDue = static_cast<Long>(static_cast<std::uint32_t>(m_nMovieStartTick) + nDueMs);
  Long nNow = m_Platform.TickCount();
  if (TickElapsed(nNow, m_nMovieStartTick) < nDueMs) {
    m_Platform.NoteDue(nDue);
    return;
  }
  long long nPosition = 0;
  if (!m_pMovie->NextFrame(m_Frame, nPosition)) {
    // The movie has ended: the last picture stays and no more positions come.
    if (!m_pMovie->Fault().empty())
      std::fprintf(stderr, "tagfight: %s stopped early: %s\n", DisplayName(m_strMovieFile).c_str(),
                   m_pMovie->Fault().c_str());
    m_pMovie.reset();
    return;
  }
  ++m_nFramesShown;
  m_Platform.PresentMovieFrame(m_Frame.data(), m_pMovie->Width(), m_pMovie->Height());
  m_nPosition = nPosition;
  mciAni_PositionChange(nPosition);
}

void Form1::mciAni_PositionChange(long long) {
  // The handler reads the player's current position itself.
  if (MovieStage == 1) {
    if (m_nPosition < Movie1LastPosition) return;
    SwitchToMovie2();
  } else if (MovieStage == 2) {
    if (m_nPosition > Movie2LastPosition) EndIntro();
  }
}

void Form1::SwitchToMovie2() {
  m_pMovie.reset();  // "close"
  OpenStageMovie("logo\\vorn.avi");
  MovieStage = 2;
}

void Form1::StartMovieSound() {
  AudioDevice* pAudio = m_Platform.Audio();
  if (!pAudio || !m_pMovie) return;
  std::vector<std::int16_t> samples = m_pMovie->SoundTrack(pAudio->SampleRate());
  if (samples.empty()) return;
  // A device that refuses the sound leaves the movie silent.
  std::string strError;
  m_bSoundPlaying = pAudio->Load(AudioDevice::MovieChannel, samples, strError);
  if (m_bSoundPlaying && !pAudio->Play(AudioDevice::MovieChannel, false, strError)) StopMovieSound();
}

void Form1::StopMovieSound() {
  if (!m_bSoundPlaying) return;
  m_bSoundPlaying = false;
  if (AudioDevice* pAudio = m_Platform.Audio()) {
    pAudio->Stop(AudioDevice::MovieChannel);
    pAudio->Free(AudioDevice::MovieChannel);
  }
}

void Form1::EndIntro() {
  StopMovieSound();
  m_pMovie.reset();
  m_bEnded = true;
  m_Platform.GetTrace().Event("intro", {{"end", Trace::Bool(true)}});
}

void Form1::Form_Click() {
  if (m_bEnded) return;
  if (MovieStage == 1) {
    SwitchToMovie2();
  } else {
    EndIntro();
  }
}

void Form1::Form_KeyPress(Integer) { Form_Click(); }

void Form1::Form_Close() {
  StopMovieSound();
  m_bClosed = true;
}
