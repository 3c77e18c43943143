// The intro window Form1: plays "logo\logo.avi" and then "logo\vorn.avi",
// centred on black; a click or key skips to the second movie, and during the
// second ends the intro. Then the game screen takes over. Where there is an
// audio device, each movie's sound track plays with its pictures and stops
// when the movie is closed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/vb_types.h"
#include "media/movie.h"
#include "platform/platform.h"
#include "shell/screen_loop.h"

// The intro is a screen of its own, run in the screen loop by Run().
class Form1 : public WindowEvents, private Screen {
 public:
  Form1(Platform& platform, const std::string& strAppPath);

  // Plays the intro to its end (the movies or the keys end it).
  void Run();

  Integer MovieStage = 0;

  void Form_Load();
  void Form_Activate();
  void Form_Click() override;
  void Form_KeyPress(Integer KeyAscii) override;
  void Form_KeyDown(Integer, Integer) override {}
  void Form_KeyUp(Integer, Integer) override {}
  void Form_Close() override;
  // Position-change event of the movie player.
  void mciAni_PositionChange(long long Position);

  bool Ended() const { return m_bEnded; }
  bool Closed() const { return m_bClosed; }

  // How a movie file is opened (tests put in their own movies).
  std::function<std::unique_ptr<MovieDecoder>(const std::string&, std::string&)> OpenMovieFile = OpenMovie;

 private:
  // The screen loop's side: the window's events come here while it runs.
  void Enter() override;
  void Tick() override { PlayStep(); }
  bool Done() const override { return m_bEnded || m_bClosed; }
  void Leave() override;

  void OpenStageMovie(const char* szFile);
  void SwitchToMovie2();
  void EndIntro();
  // Starts the open movie's sound track on the movie channel, if it has one.
  void StartMovieSound();
  void StopMovieSound();
  // Shows the next frame when its time has come; otherwise notes when it is due.
  void PlayStep();

  Platform& m_Platform;
  std::string m_strAppPath;
  std::unique_ptr<MovieDecoder> m_pMovie;  // mciAni; null when closed or unplayable
  std::string m_strMovieFile;              // its game file name, for messages
  long long m_nPosition = 0;               // the player's current position, in frames
  Long m_nMovieStartTick = 0;              // tick count when the movie started playing
  long long m_nFramesShown = 0;
  std::vector<std::uint8_t> m_Frame;
  bool m_bSoundPlaying = false;           // the movie channel holds a sound track
  bool m_bEnded = false;
  bool m_bClosed = false;
  WindowEvents* m_pPreviousEvents = nullptr;  // where the window's events went before
};
