// A platform for unit tests: a tick count the test sets (Idle jumps to the
// next due gate), no window, and a record of every message box and pointer
// park. Any test may include it.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

class TestPlatform : public Platform {
 public:
  struct Box {
    std::string Title;
    std::string Text;
  };

  Long Now = 1000000;
  std::vector<Box> Boxes;
  int Parks = 0;
  int Idles = 0;

  Long TickCount() override { return Now; }
  long long GameTime() override { return static_cast<long long>(Now) - 1000000; }
  void DoEvents() override {}
  void Idle() override {
    ++Idles;
    if (m_bHasDue && static_cast<std::int32_t>(TickElapsed(m_nDueTick, Now)) > 0) Now = m_nDueTick;
    m_bHasDue = false;
  }
  void WaitWithoutEvents() override {
    if (m_bHasDue && static_cast<std::int32_t>(TickElapsed(m_nDueTick, Now)) > 0) Now = m_nDueTick;
    m_bHasDue = false;
  }
  void ParkPointer() override { ++Parks; }
  bool PlayWaveBlocking(const std::string&) override { return true; }
  bool Present(const std::uint8_t*, const PaletteEntry*) override { return true; }
  void PresentMovieFrame(const std::uint8_t*, int, int) override {}
  void PresentBlack() override {}
  AudioDevice* Audio() override { return nullptr; }

  // Titles of the message boxes shown so far, in order.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const Box& box : Boxes) titles.push_back(box.Title);
    return titles;
  }

 protected:
  void ShowDialog(const std::string& strTitle, const std::string& strText) override {
    Boxes.push_back({strTitle, strText});
  }
};
