// Fuzzes the movie reader: opening the file and decoding its first frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "media/ffmpeg/movie_ffmpeg.h"

// Writes the input to disk, since the decoder opens movies by path; a file it refuses ends the run
// normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string strPath = fuzzinput::WriteInput("input.avi", pData, nSize);
  std::string strError;
  std::unique_ptr<MovieDecoder> pMovie = OpenFfmpegMovie(strPath, strError);
  if (!pMovie) return 0;
  std::vector<std::uint8_t> bgra;
  long long nPosition = 0;
  // At most eight frames, however many the input holds; a false NextFrame stops sooner.
  for (int nFrame = 0; nFrame < 8 && pMovie->NextFrame(bgra, nPosition); ++nFrame) {
  }
  return 0;
}
