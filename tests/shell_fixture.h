// Fixtures of the game-screen and harness tests: wave files, a whole small
// game folder (palette, the 51 front-end pictures, the sound bank, twelve
// fixture characters and the effects), a tiny uncompressed AVI movie, and
// running the built game as a child process.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content_fixtures.h"

namespace shellfix {

namespace fs = std::filesystem;

inline void PutLe(std::string& s, std::uint32_t v, int nBytes) {
  for (int i = 0; i < nBytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 16-bit mono PCM wave of nMs milliseconds at 22050 Hz.
inline std::string WaveBytes(int nMs) {
  const std::uint32_t nFrames = static_cast<std::uint32_t>(22050LL * nMs / 1000);
  std::string s = "RIFF";
  PutLe(s, 36 + 2 * nFrames, 4);
  s += "WAVEfmt ";
  PutLe(s, 16, 4);
  PutLe(s, 1, 2);
  PutLe(s, 1, 2);
  PutLe(s, 22050, 4);
  PutLe(s, 44100, 4);
  PutLe(s, 2, 2);
  PutLe(s, 16, 2);
  s += "data";
  PutLe(s, 2 * nFrames, 4);
  for (std::uint32_t i = 0; i < nFrames; ++i) PutLe(s, (i % 50) * 200, 2);
  return s;
}

// The front-end pictures of "logo" (start-up loads all 51).
inline std::vector<std::string> FrontEndPictures() {
  std::vector<std::string> names = {"bae",     "menu",     "no",       "plytxt1",  "plytxt2",  "nosel",
                                    "wintxt",  "losetxt",  "winback1", "winback2", "baesel1",  "baesel2",
                                    "baesel3", "loading",  "wintitle"};
  for (int i = 0; i < 12; ++i) {
    names.push_back("ju" + std::to_string(i));
    names.push_back("inju" + std::to_string(i));
    names.push_back("win" + std::to_string(i));
  }
  return names;
}

// Length of "sound\chalkak.wav" in the fixture game folder.
constexpr int ChalkakMs = 250;

// A game folder the whole game starts on: every picture tiny, every sound
// short, the twelve characters of the content fixtures.
inline void WriteGameFolder(const fs::path& root) {
  fixture::WritePalette(root);
  for (const std::string& strName : FrontEndPictures()) fixture::WriteBmp(root / "logo" / (strName + ".bmp"), 8, 6);
  fixture::WriteEffects(root);
  std::vector<std::string> sounds = {"mmain", "ding", "subding", "subchal", "error", "youwin", "youlose",
                                     "mfight", "s", "a", "firehit", "down", "jing"};
  for (char c = 'a'; c <= 'l'; ++c) {
    sounds.push_back(std::string("hit") + c);
    sounds.push_back(std::string("y") + c);
    sounds.push_back(std::string("w") + c);
    fixture::Character character;
    character.Code = c;
    fixture::WriteCharacter(root, character);
  }
  for (const std::string& strName : sounds) fixture::WriteBytes(root / "sound" / (strName + ".wav"), WaveBytes(30));
  fixture::WriteBytes(root / "sound" / "chalkak.wav", WaveBytes(ChalkakMs));
}

// A 16-bit PCM sound stream for AviBytes: interleaved samples.
struct AviSound {
  int Rate = 0;
  int Channels = 1;
  std::vector<std::int16_t> Samples;
};

// An uncompressed 24-bit AVI of nFrames frames at nFps; frame n is filled
// with the colour (red n, green 2n, blue 255 - n). With pSound, a second
// stream carries the sound, spread evenly over the frames.
inline std::string AviBytes(int nWidth, int nHeight, int nFrames, int nFps, const AviSound* pSound = nullptr) {
  const std::uint32_t nStride = static_cast<std::uint32_t>((nWidth * 3 + 3) & ~3);
  const std::uint32_t nFrameBytes = nStride * static_cast<std::uint32_t>(nHeight);
  auto Chunk = [](const std::string& strId, const std::string& strBody) {
    std::string s = strId;
    PutLe(s, static_cast<std::uint32_t>(strBody.size()), 4);
    s += strBody;
    if (strBody.size() % 2) s += '\0';
    return s;
  };
  auto List = [&](const std::string& strType, const std::string& strBody) { return Chunk("LIST", strType + strBody); };

  std::string avih;
  PutLe(avih, 1000000 / nFps, 4);          // microseconds per frame
  PutLe(avih, nFrameBytes * nFps, 4);      // max bytes per second
  PutLe(avih, 0, 4);                       // padding granularity
  PutLe(avih, 0x10, 4);                    // flags: has index
  PutLe(avih, static_cast<std::uint32_t>(nFrames), 4);
  PutLe(avih, 0, 4);                       // initial frames
  PutLe(avih, pSound ? 2 : 1, 4);          // streams
  PutLe(avih, nFrameBytes, 4);             // suggested buffer size
  PutLe(avih, static_cast<std::uint32_t>(nWidth), 4);
  PutLe(avih, static_cast<std::uint32_t>(nHeight), 4);
  avih += std::string(16, '\0');

  std::string strh = "vidsDIB ";
  PutLe(strh, 0, 4);   // flags
  PutLe(strh, 0, 4);   // priority, language
  PutLe(strh, 0, 4);   // initial frames
  PutLe(strh, 1, 4);   // scale
  PutLe(strh, static_cast<std::uint32_t>(nFps), 4);  // rate
  PutLe(strh, 0, 4);   // start
  PutLe(strh, static_cast<std::uint32_t>(nFrames), 4);
  PutLe(strh, nFrameBytes, 4);
  PutLe(strh, 0xFFFFFFFF, 4);  // quality
  PutLe(strh, 0, 4);           // sample size
  PutLe(strh, 0, 2);
  PutLe(strh, 0, 2);
  PutLe(strh, static_cast<std::uint32_t>(nWidth), 2);
  PutLe(strh, static_cast<std::uint32_t>(nHeight), 2);

  std::string strf;
  PutLe(strf, 40, 4);
  PutLe(strf, static_cast<std::uint32_t>(nWidth), 4);
  PutLe(strf, static_cast<std::uint32_t>(nHeight), 4);
  PutLe(strf, 1, 2);
  PutLe(strf, 24, 2);
  PutLe(strf, 0, 4);
  PutLe(strf, nFrameBytes, 4);
  PutLe(strf, 0, 4);
  PutLe(strf, 0, 4);
  PutLe(strf, 0, 4);
  PutLe(strf, 0, 4);

  std::string hdrl = Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf));
  std::uint32_t nBlock = 0, nSoundFrames = 0;
  if (pSound) {
    nBlock = static_cast<std::uint32_t>(2 * pSound->Channels);
    nSoundFrames = static_cast<std::uint32_t>(pSound->Samples.size()) / static_cast<std::uint32_t>(pSound->Channels);
    std::string auds = "auds";
    PutLe(auds, 0, 4);  // handler
    PutLe(auds, 0, 4);  // flags
    PutLe(auds, 0, 4);  // priority, language
    PutLe(auds, 0, 4);  // initial frames
    PutLe(auds, nBlock, 4);  // scale
    PutLe(auds, static_cast<std::uint32_t>(pSound->Rate) * nBlock, 4);  // rate: bytes a second
    PutLe(auds, 0, 4);  // start
    PutLe(auds, nSoundFrames * nBlock, 4);
    PutLe(auds, 0, 4);
    PutLe(auds, 0xFFFFFFFF, 4);
    PutLe(auds, nBlock, 4);  // sample size
    PutLe(auds, 0, 4);  // frame rectangle
    PutLe(auds, 0, 4);
    std::string wfx;
    PutLe(wfx, 1, 2);  // PCM
    PutLe(wfx, static_cast<std::uint32_t>(pSound->Channels), 2);
    PutLe(wfx, static_cast<std::uint32_t>(pSound->Rate), 4);
    PutLe(wfx, static_cast<std::uint32_t>(pSound->Rate) * nBlock, 4);
    PutLe(wfx, nBlock, 2);
    PutLe(wfx, 16, 2);
    PutLe(wfx, 0, 2);
    hdrl += List("strl", Chunk("strh", auds) + Chunk("strf", wfx));
  }
  std::string movi, idx1;
  std::uint32_t nOffset = 4;
  for (int n = 0; n < nFrames; ++n) {
    if (pSound) {
      // The sound frames from this picture's share on.
      std::size_t nFrom = static_cast<std::size_t>(nSoundFrames) * n / nFrames;
      std::size_t nTo = static_cast<std::size_t>(nSoundFrames) * (n + 1) / nFrames;
      std::string pcm;
      for (std::size_t i = nFrom * pSound->Channels; i < nTo * pSound->Channels; ++i)
        PutLe(pcm, static_cast<std::uint16_t>(pSound->Samples[i]), 2);
      movi += Chunk("01wb", pcm);
      idx1 += "01wb";
      PutLe(idx1, 0x10, 4);
      PutLe(idx1, nOffset, 4);
      PutLe(idx1, static_cast<std::uint32_t>(pcm.size()), 4);
      nOffset += 8 + static_cast<std::uint32_t>(pcm.size() + pcm.size() % 2);
    }
    std::string frame(nFrameBytes, '\0');
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        std::size_t nAt = static_cast<std::size_t>(y) * nStride + static_cast<std::size_t>(x) * 3;
        frame[nAt] = static_cast<char>(255 - n);        // blue
        frame[nAt + 1] = static_cast<char>((2 * n) & 0xFF);  // green
        frame[nAt + 2] = static_cast<char>(n & 0xFF);   // red
      }
    movi += Chunk("00db", frame);
    idx1 += "00db";
    PutLe(idx1, 0x10, 4);
    PutLe(idx1, nOffset, 4);
    PutLe(idx1, nFrameBytes, 4);
    nOffset += 8 + nFrameBytes + (nFrameBytes % 2);
  }
  std::string body = "AVI " + List("hdrl", hdrl) + List("movi", movi) + Chunk("idx1", idx1);
  std::string s = "RIFF";
  PutLe(s, static_cast<std::uint32_t>(body.size()), 4);
  return s + body;
}

inline std::string ReadFileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Lines(const std::string& strText) {
  std::vector<std::string> lines;
  std::string strLine;
  for (char c : strText) {
    if (c == '\n') {
      lines.push_back(strLine);
      strLine.clear();
    } else {
      strLine += c;
    }
  }
  if (!strLine.empty()) lines.push_back(strLine);
  return lines;
}

struct RunResult {
  int ExitStatus = -1;
  std::string Out;
  std::string Err;
};

// Starts the built game with the arguments, stdout and stderr caught in
// files of workDir; returns the child's process id (-1 when it failed).
inline pid_t StartGame(const std::vector<std::string>& args, const fs::path& workDir) {
  const std::string strBinary = std::string(TAGFIGHT_BINARY_DIR) + "/game/tagfight";
  const fs::path outPath = workDir / "stdout.txt", errPath = workDir / "stderr.txt";
  pid_t nChild = fork();
  if (nChild == 0) {
    int nOut = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nErr = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nOut < 0 || nErr < 0) _exit(127);
    dup2(nOut, 1);
    dup2(nErr, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strBinary.c_str()));
    for (const std::string& strArg : args) argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    execv(strBinary.c_str(), argv.data());
    _exit(127);
  }
  return nChild;
}

// Waits for a game started by StartGame and collects what it left.
inline RunResult FinishGame(pid_t nChild, const fs::path& workDir) {
  RunResult result;
  int nStatus = 0;
  if (nChild > 0 && waitpid(nChild, &nStatus, 0) == nChild && WIFEXITED(nStatus))
    result.ExitStatus = WEXITSTATUS(nStatus);
  result.Out = ReadFileText(workDir / "stdout.txt");
  result.Err = ReadFileText(workDir / "stderr.txt");
  return result;
}

// Runs the built game with the arguments, stdout and stderr caught in files
// of workDir.
inline RunResult RunGame(const std::vector<std::string>& args, const fs::path& workDir) {
  return FinishGame(StartGame(args, workDir), workDir);
}

}  // namespace shellfix
