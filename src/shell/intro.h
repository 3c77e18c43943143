// The intro window Form1: plays "logo\logo.avi" and then "logo\vorn.avi",
// centred on black; a click or key skips to the second movie, and during the
// second ends the intro. Then the game screen takes over.
#pragma once

#include <memory>
#include <string>

#include "base/vb_types.h"
#include "media/movie.h"
#include "platform/platform.h"

class Form1 : public WindowEvents {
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

 private:
  void SwitchToMovie2();
  void EndIntro();

  Platform& m_Platform;
  std::string m_strAppPath;
  std::unique_ptr<MovieDecoder> m_pMovie;  // mciAni
  long long m_nPosition = 0;
  bool m_bEnded = false;
  bool m_bClosed = false;
};
