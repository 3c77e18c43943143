// A small PNG writer: signature, IHDR, one IDAT of the zlib-compressed rows
// (filter 0 on every row) and IEND, each chunk with its CRC.
#include "platform/png_file.h"

#include "base/game_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Builds the complete file in memory before the output is opened, so a failed compression leaves
// the disk untouched. WritePngFile flattens the pixels into rows, packs them, and appends each
// chunk through PutChunk, which uses PutBe32 because PNG stores its integers with the highest byte
// first. Both helpers only append, so the order of the calls is the order in the file.
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
}

// The CRC covers the type and the data but not the length, so nTypeAt is taken after the length
// has been written.
void PutChunk(std::vector<std::uint8_t>& out, const char* szType, const std::vector<std::uint8_t>& data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t nTypeAt = out.size();
  out.insert(out.end(), szType, szType + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong nCrc = crc32(0L, out.data() + nTypeAt, static_cast<uInt>(4 + data.size()));
  PutBe32(out, static_cast<std::uint32_t>(nCrc));
}

}  // namespace

bool WritePngFile(const std::string& strPath, int nWidth, int nHeight, const std::uint32_t* pPixels,
                  std::string& strError) {
  std::vector<std::uint8_t> rows;
  // One filter byte plus three colour bytes per pixel: 640 x 480 reserves 480 * 1921 = 922080
  // bytes.
  rows.reserve(static_cast<std::size_t>(nHeight) * (1 + 3 * static_cast<std::size_t>(nWidth)));
  for (int y = 0; y < nHeight; ++y) {
    rows.push_back(0);
    for (int x = 0; x < nWidth; ++x) {
      std::uint32_t n = pPixels[static_cast<std::size_t>(y) * nWidth + x];
      rows.push_back(static_cast<std::uint8_t>(n >> 16));
      rows.push_back(static_cast<std::uint8_t>(n >> 8));
      rows.push_back(static_cast<std::uint8_t>(n));
    }
  }
  // nPacked goes into compress2 as the room available and comes back as the bytes used, hence the
  // resize afterwards.
  uLongf nPacked = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(nPacked);
  if (compress2(packed.data(), &nPacked, rows.data(), static_cast<uLong>(rows.size()), 6) != Z_OK) {
    strError = strPath + ": the picture could not be compressed";
    return false;
  }
  packed.resize(nPacked);

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBe32(header, static_cast<std::uint32_t>(nWidth));
  PutBe32(header, static_cast<std::uint32_t>(nHeight));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});

  std::string strCause;
  std::FILE* pFile = OpenOutputFile(strPath, strCause);
  if (!pFile) {
    strError = strPath + ": cannot be written (" + strCause + ")";
    return false;
  }
  bool bWritten = std::fwrite(file.data(), 1, file.size(), pFile) == file.size();
  // fclose stands first so that the file is closed even after a short write; it also flushes, so
  // it can fail by itself.
  bWritten = std::fclose(pFile) == 0 && bWritten;
  if (!bWritten) {
    strError = strPath + ": cannot be written completely";
    std::remove(strPath.c_str());
  }
  return bWritten;
}
