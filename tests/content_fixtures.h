// Small content folders written by the tests: a temporary game folder, text
// files with CRLF lines, tiny 8-bit bitmaps whose sizes tell which file they
// came from, and whole characters (data files, pictures, stage) plus the
// shared effect pictures.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "scratch_dir.h"

namespace fixture {

namespace fs = std::filesystem;

// A fresh folder, removed again at the end of the test.
class TempDir {
 public:
  TempDir() {
    m_Path = scratch::NewDir("content");
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(m_Path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& Path() const { return m_Path; }
  // The folder as AppPath: always ending in '/'.
  std::string AppPath() const { return m_Path.string() + "/"; }

 private:
  fs::path m_Path;
};

inline void WriteBytes(const fs::path& path, const std::string& strBytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << strBytes;
}

// Lines joined with CRLF, each line ended.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string strOut;
  for (const std::string& strLine : lines) strOut += strLine + "\r\n";
  return strOut;
}

inline void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

// An uncompressed 8-bit bitmap on a grey colour table (entry i = grey i);
// pixel (x, y) is 1 + x (so a mirrored copy reads backwards).
inline void WriteBmp(const fs::path& path, int nWidth, int nHeight) {
  const int nStride = (nWidth + 3) & ~3;
  const std::uint32_t nData = static_cast<std::uint32_t>(nStride * nHeight);
  std::string s = "BM";
  Put32(s, 14 + 40 + 1024 + nData);
  Put32(s, 0);
  Put32(s, 14 + 40 + 1024);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(nWidth));
  Put32(s, static_cast<std::uint32_t>(nHeight));
  Put16(s, 1);
  Put16(s, 8);
  Put32(s, 0);
  Put32(s, nData);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 256);
  Put32(s, 0);
  for (int i = 0; i < 256; ++i) {
    s += static_cast<char>(i);
    s += static_cast<char>(i);
    s += static_cast<char>(i);
    s += '\0';
  }
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nStride; ++x) s += static_cast<char>(x < nWidth ? 1 + x : 0);
  }
  WriteBytes(path, s);
}

// What a fixture character looks like. Picture sizes say which file a
// surface came from: every picture is (8 + code index) wide; sprite sheets
// 2 (side 1) and 3 (side 2) high, faces 4 and 5, projectile 1 image n 5 + n,
// projectile 2 image n 10 + n.
struct Character {
  char Code = 'a';
  std::string Name = "Fixture";
  int StanceDY = 0;          // action 2, frame 1
  int Fire1Count = 2, Fire2Count = 1;
  bool Fire1Mirror = true, Fire2Mirror = false;
  int BackNo = 1, BottomNo = 2;
  bool Pictures = true;      // write the bitmaps too
  int ActionCount = 3;       // more than 3: plain two-frame actions after the stance
};

inline int PictureWidth(char cCode) { return 8 + (cCode - 'a'); }

// act.dat: action 1 has the keys "D", "F1" (so Keys(1) = "F1"); the stance
// (action 2) has two frames; any further action shows sprite 1 twice.
inline std::string ActText(const Character& c) {
  std::vector<std::string> lines = {std::to_string(c.ActionCount) + "," + c.Name + ",40,15,25,6,7",
                                    "1,0,1,0,0,0,0,0,0", "2,2,D,F1,2,0,3,10,0,-1,0,3,0,0,0,0,0,0",
                                    "2,0,1," + std::to_string(c.StanceDY) + ",0,0,0,0,0,1,0,0,0,0,0,0"};
  for (int k = 3; k < c.ActionCount; ++k) lines.push_back("2,0,1,0,0,0,0,0,0,1,0,0,0,0,0,0");
  return CrLf(lines);
}

inline std::string SprText() {
  return CrLf({"2", "1,0,0,59,99,10,5,50,99,30,20,58,40", "2,60,0,119,99,70,5,110,99,0,0,0,0"});
}

inline std::string FireLine(bool bMirror, int nCount, int nSalt) {
  std::string s = std::string(bMirror ? "1" : "0") + "," + std::to_string(nCount) + ",4,60,30,20,10";
  for (int i = 1; i <= nCount; ++i) s += ",1,2,18,9," + std::to_string(nSalt + i) + ",12";
  return s;
}

inline std::string FireText(const Character& c) {
  return CrLf({FireLine(c.Fire1Mirror, c.Fire1Count, 0), FireLine(c.Fire2Mirror, c.Fire2Count, 10)});
}

inline std::string BackText(const Character& c) {
  return CrLf({std::to_string(c.BackNo) + "," + std::to_string(c.BottomNo) + ",960,40,30,20,300,5,0,50,2,0"});
}

inline void WriteCharacter(const fs::path& root, const Character& c) {
  const fs::path dir = root / (std::string("c") + c.Code);
  WriteBytes(dir / "act.dat", ActText(c));
  WriteBytes(dir / "spr.dat", SprText());
  WriteBytes(dir / "fire.dat", FireText(c));
  WriteBytes(dir / "back.dat", BackText(c));
  if (!c.Pictures) return;
  const int w = PictureWidth(c.Code);
  WriteBmp(dir / "spr1.bmp", w, 2);
  WriteBmp(dir / "spr2.bmp", w, 3);
  WriteBmp(dir / "face1.bmp", w, 4);
  WriteBmp(dir / "face2.bmp", w, 5);
  for (int n = 1; n <= c.Fire1Count; ++n) WriteBmp(dir / ("fire" + std::to_string(n) + ".bmp"), w, 5 + n);
  for (int n = 1; n <= c.Fire2Count; ++n) WriteBmp(dir / ("ffire" + std::to_string(n) + ".bmp"), w, 10 + n);
  for (int n = 1; n <= c.BackNo && n <= 3; ++n) WriteBmp(dir / ("bck" + std::to_string(n) + ".bmp"), 16, n);
  for (int n = 1; n <= c.BottomNo && n <= 3; ++n) WriteBmp(dir / ("btm" + std::to_string(n) + ".bmp"), 16, 3 + n);
  WriteBmp(dir / "bac.bmp", 30, 20);
}

// "logo\pallete.bmp": the 54 header bytes, then 256 grey entries (blue,
// green, red, flags), the colour table the fixture bitmaps use.
inline void WritePalette(const fs::path& root) {
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  for (int i = 0; i < 256; ++i) {
    s += static_cast<char>(i);
    s += static_cast<char>(i);
    s += static_cast<char>(i);
    s += '\0';
  }
  WriteBytes(root / "logo" / "pallete.bmp", s);
}

// The shared effect pictures of "logo", each 4 wide and as high as its
// surface number less 50, so a test can tell them apart.
inline const std::vector<std::pair<std::string, int>>& EffectFiles() {
  static const std::vector<std::pair<std::string, int>> files = {
      {"shadow.bmp", 57}, {"blow1.bmp", 58},  {"blow2.bmp", 59},  {"bblow1.bmp", 60}, {"bblow2.bmp", 61},
      {"fhit1.bmp", 62},  {"fhit2.bmp", 63},  {"hit11.bmp", 64},  {"hit12.bmp", 65},  {"hit21.bmp", 66},
      {"hit22.bmp", 67},  {"viewer.bmp", 68}, {"energy.bmp", 69}, {"fight.bmp", 70}};
  return files;
}

inline void WriteEffects(const fs::path& root) {
  for (const auto& [strFile, nNumber] : EffectFiles()) WriteBmp(root / "logo" / strFile, 4, nNumber - 50);
}

}  // namespace fixture
