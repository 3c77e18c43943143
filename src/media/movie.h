// Movie decoding for the intro: opens a video file and hands out its frames
// as BGRA pictures with their position in frames, and its sound track as
// samples for the audio device. The player itself is a module on FFmpeg
// that the game opens when the first movie plays (media/movie_module.h), so
// that a run without movies never loads FFmpeg.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Frames per second (for pacing the playback).
  virtual double FramesPerSecond() const = 0;
  // Decodes the next frame into bgra (Width x Height x 4); returns false at
  // the end of the movie or on a decoding error. nPosition receives the
  // frame's position in frames.
  virtual bool NextFrame(std::vector<std::uint8_t>& bgra, long long& nPosition) = 0;
  // Why the movie stopped before its end (a read or decoding error), or
  // empty when it simply ended.
  virtual const std::string& Fault() const {
    static const std::string strNone;
    return strNone;
  }
  // The whole sound track from its start, as signed 16-bit interleaved
  // stereo at nRate; empty when the movie has none or it cannot be decoded
  // (the movie then plays silent).
  virtual std::vector<std::int16_t> SoundTrack(int /*nRate*/) { return {}; }
};

// Opens a movie (a game file name, resolved as every game file is); null
// when the file is missing or cannot be played, or when the movie player
// module cannot be loaded (strError says why). The first call opens the
// module; a module that is missing or does not fit is said once on stderr.
std::unique_ptr<MovieDecoder> OpenMovie(const std::string& strPath, std::string& strError);
// Whether OpenMovie found no movie player to load: every movie is then
// skipped like a missing file.
bool MoviePlayerMissing();
