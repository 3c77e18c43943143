// Checks of the files in "logo" and "sound": the palette, the 51 front-end
// pictures, the effect and status pictures, every wave file of the menu and
// fight banks (the voices of all twelve characters included) and the two
// intro movies. Each picture must hold at least the part that the front end
// or the fight draws from it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "check_common.h"
#include "media/ffmpeg/movie_ffmpeg.h"

namespace {

struct PictureRule {
  std::string Name;
  int MinWidth;
  int MinHeight;
  const char* Use;
};

std::vector<PictureRule> FrontEndPictures() {
  std::vector<PictureRule> rules = {
      {"logo/bae.bmp", 640, 480, "title and select background"},
      // Five 300 x 60 entries and eight 40 x 40 marker frames up to (600, 120).
      {"logo/menu.bmp", 640, 180, "menu entries and markers"},
      // Number cells of 100 x 100 in two rows of six, the caption at (0, 200).
      {"logo/no.bmp", 600, 287, "match numbers and caption"},
      {"logo/plytxt1.bmp", 100, 20, "player 1 caption"},
      {"logo/plytxt2.bmp", 100, 20, "player 2 caption"},
      {"logo/nosel.bmp", 78, 151, "empty portrait"},
      {"logo/losetxt.bmp", 500, 135, "lose caption"},
      {"logo/wintxt.bmp", 472, 135, "win caption"},
      {"logo/winback1.bmp", 640, 480, "result background"},
      {"logo/winback2.bmp", 640, 480, "result background"},
      {"logo/baesel1.bmp", 94, 93, "select cursor"},
      {"logo/baesel2.bmp", 94, 93, "select cursor"},
      {"logo/baesel3.bmp", 94, 93, "select cursor"},
      {"logo/loading.bmp", 640, 480, "loading screen"},
      {"logo/wintitle.bmp", 383, 82, "result title"},
  };
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    rules.push_back({"logo/ju" + n + ".bmp", 78, 151, "large portrait"});
    rules.push_back({"logo/inju" + n + ".bmp", 86, 73, "small portrait"});
    rules.push_back({"logo/win" + n + ".bmp", 280, 440, "result picture"});
  }
  return rules;
}

std::vector<PictureRule> EffectPictures() {
  std::vector<PictureRule> rules = {
      {"logo/shadow.bmp", 150, 75, "shadow"},
      {"logo/viewer.bmp", 477, 40, "status frame"},
      // Bars up to 200 wide, digits 0..9 from (1, 40), the gauge frame at (0, 70).
      {"logo/energy.bmp", 200, 85, "energy bars, clock digits and power gauge"},
      {"logo/fight.bmp", 318, 143, "round-start caption"},
  };
  for (int i = 1; i <= 2; ++i) {
    const std::string n = std::to_string(i);
    rules.push_back({"logo/blow" + n + ".bmp", 155, 150, "clash spark"});
    rules.push_back({"logo/bblow" + n + ".bmp", 120, 180, "big spark"});
    rules.push_back({"logo/fhit" + n + ".bmp", 100, 100, "projectile-hit spark"});
    for (int j = 1; j <= 2; ++j) rules.push_back({"logo/hit" + n + std::to_string(j) + ".bmp", 100, 100, "hit spark"});
  }
  return rules;
}

std::vector<std::string> WaveFiles() {
  std::vector<std::string> names = {"mmain", "ding",   "chalkak", "subding", "subchal", "error", "youwin", "youlose",
                                    "mfight", "s",     "a",       "firehit", "down",    "jing"};
  for (char c = 'a'; c <= 'l'; ++c) {
    for (const char* prefix : {"hit", "y", "w"}) names.push_back(std::string(prefix) + c);
  }
  for (std::string& n : names) n = "sound/" + n + ".wav";
  return names;
}

void CheckPaletteFile(ContentFolder& folder, Findings& findings) {
  const std::string strName = "logo/pallete.bmp";
  if (!folder.Exists(strName)) {
    findings.Error(strName, "missing: the game shows every picture in grey");
    return;
  }
  if (!folder.HasPalette()) {
    findings.Error(strName, "too short: the game reads 256 colour entries from byte 54 on");
    return;
  }
  const PaletteEntry& zero = folder.Palette()[0];
  if (zero.Red != 0 || zero.Green != 0 || zero.Blue != 0) {
    findings.Warning(strName, "entry 0 is not black: it is the cleared screen and the transparent colour");
  }
}

// The intro leaves the first movie at position 120 and the second after
// position 128: a shorter movie stops the intro until a key is pressed.
void CheckMovie(ContentFolder& folder, const std::string& strName, int nWidth, int nHeight, long long nMinFrames,
                Findings& findings) {
  if (!folder.Exists(strName)) {
    findings.Error(strName, "missing");
    return;
  }
  try {
    std::string strError;
    std::unique_ptr<MovieDecoder> pMovie = OpenFfmpegGameMovie(folder.PathOf(strName), strError);
    if (!pMovie) {
      findings.Error(strName, "the movie player cannot open it: " + strError);
      return;
    }
    if (pMovie->Width() != nWidth || pMovie->Height() != nHeight) {
      findings.Warning(strName, SizeText(pMovie->Width(), pMovie->Height()) + ", the intro places it as " +
                                    SizeText(nWidth, nHeight));
    }
    std::vector<std::uint8_t> bgra;
    long long nPosition = -1, nFrames = 0, nLast = -1;
    while (nFrames < 100000 && pMovie->NextFrame(bgra, nPosition)) {
      ++nFrames;
      if (nPosition > nLast) nLast = nPosition;
    }
    if (nFrames < nMinFrames || nLast + 1 < nMinFrames) {
      findings.Error(strName, std::to_string(nFrames) + " frames (last position " + std::to_string(nLast) +
                                  "), the intro needs at least " + std::to_string(nMinFrames));
    }
  } catch (const std::exception& e) {
    findings.Error(strName, std::string("the movie player failed: ") + e.what());
  }
}

}  // namespace

void CheckFrontEnd(const std::string& strDir, Findings& findings) {
  ContentFolder folder(strDir);
  CheckPaletteFile(folder, findings);
  for (const PictureRule& r : FrontEndPictures()) folder.CheckPicture(r.Name, r.MinWidth, r.MinHeight, r.Use, findings);
  for (const PictureRule& r : EffectPictures()) folder.CheckPicture(r.Name, r.MinWidth, r.MinHeight, r.Use, findings);
  for (const std::string& strName : WaveFiles()) {
    double dSeconds = 0;
    if (folder.CheckWave(strName, findings, &dSeconds) &&
        (strName == "sound/mmain.wav" || strName == "sound/mfight.wav") && dSeconds < 5.0) {
      findings.Warning(strName, "music of only " + std::to_string(dSeconds) + " s: the loop repeats very often");
    }
  }
  CheckMovie(folder, "logo/logo.avi", 376, 240, 121, findings);
  CheckMovie(folder, "logo/vorn.avi", 420, 340, 129, findings);
}
