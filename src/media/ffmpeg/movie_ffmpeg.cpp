// The intro's movie player on FFmpeg: opens an AVI file, decodes its video
// frames one after the other into BGRA pictures and tells each frame's
// position in frames (its presentation time in frame periods). The sound
// track is decoded whole, from a second opening of the file, and converted
// to the audio device's format.
#include "media/ffmpeg/movie_ffmpeg.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include "base/game_file.h"

namespace {

// Largest movie accepted in either direction.
constexpr int MaxMovieSide = 4096;
// Longest sound track taken; anything after it is left out.
constexpr int MaxSoundSeconds = 300;
// Sound tracks of more channels than this are not played.
constexpr int MaxSoundChannels = 8;

std::string AvErrorText(int nError) {
  char szText[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(nError, szText, sizeof szText);
  return szText;
}

// Decodes the sound track of an opened movie (its format context, which it
// reads to the end) into interleaved stereo S16 at nRate.
class SoundTrackReader {
 public:
  explicit SoundTrackReader(AVFormatContext* pFormat) : m_pFormat(pFormat) {}
  ~SoundTrackReader() {
    swr_free(&m_pResampler);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    avcodec_free_context(&m_pCodec);
  }

  std::vector<std::int16_t> Read(int nRate) {
    m_nMaxSamples = static_cast<std::size_t>(nRate) * 2 * MaxSoundSeconds;
    if (nRate < 8000 || nRate > 192000 || !Open(nRate)) return {};
    bool bMore = true;
    while (bMore && av_read_frame(m_pFormat, m_pPacket) >= 0) {
      // A damaged packet is skipped; the next one may decode again.
      if (m_pPacket->stream_index == m_nStream && avcodec_send_packet(m_pCodec, m_pPacket) >= 0) bMore = Drain();
      av_packet_unref(m_pPacket);
    }
    if (bMore) {
      avcodec_send_packet(m_pCodec, nullptr);
      if (Drain()) Convert(nullptr);  // what the resampler still holds
    }
    return std::move(m_Samples);
  }

 private:
  bool Open(int nRate) {
    const AVCodec* pDecoder = nullptr;
    m_nStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (m_nStream < 0 || !pDecoder) return false;
    m_pCodec = avcodec_alloc_context3(pDecoder);
    if (!m_pCodec || avcodec_parameters_to_context(m_pCodec, m_pFormat->streams[m_nStream]->codecpar) < 0)
      return false;
    m_pCodec->thread_count = 1;
    if (avcodec_open2(m_pCodec, pDecoder, nullptr) < 0) return false;
    m_nInRate = m_pCodec->sample_rate;
    m_nInChannels = m_pCodec->ch_layout.nb_channels;
    if (m_nInRate < 1000 || m_nInRate > 384000 || m_nInChannels < 1 || m_nInChannels > MaxSoundChannels) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&m_pResampler, &stereo, AV_SAMPLE_FMT_S16, nRate, &m_pCodec->ch_layout,
                            m_pCodec->sample_fmt, m_nInRate, 0, nullptr) < 0 ||
        swr_init(m_pResampler) < 0)
      return false;
    m_pPacket = av_packet_alloc();
    m_pFrame = av_frame_alloc();
    return m_pPacket && m_pFrame;
  }

  // Takes every frame the decoder has ready; false once the track is full
  // or the resampler fails.
  bool Drain() {
    while (avcodec_receive_frame(m_pCodec, m_pFrame) >= 0) {
      // A frame in another format than the stream's is left out: the
      // resampler was set up for the stream's.
      bool bFits = m_pFrame->format == m_pCodec->sample_fmt && m_pFrame->sample_rate == m_nInRate &&
                   m_pFrame->ch_layout.nb_channels == m_nInChannels && m_pFrame->nb_samples > 0;
      bool bMore = !bFits || Convert(m_pFrame);
      av_frame_unref(m_pFrame);
      if (!bMore) return false;
    }
    return true;
  }

  // Appends the converted samples of pFrame (null: flush the resampler).
  bool Convert(const AVFrame* pFrame) {
    int nIn = pFrame ? pFrame->nb_samples : 0;
    int nOut = swr_get_out_samples(m_pResampler, nIn);
    if (nOut < 0) return false;
    if (nOut == 0) return true;
    std::size_t nOld = m_Samples.size();
    std::size_t nRoom = m_nMaxSamples - nOld;
    bool bCut = static_cast<std::size_t>(nOut) * 2 > nRoom;
    if (bCut) nOut = static_cast<int>(nRoom / 2);
    if (nOut == 0) return false;
    m_Samples.resize(nOld + static_cast<std::size_t>(nOut) * 2);
    auto* pOut = reinterpret_cast<std::uint8_t*>(m_Samples.data() + nOld);
    int nDone = swr_convert(m_pResampler, &pOut, nOut, pFrame ? const_cast<const std::uint8_t**>(pFrame->extended_data) : nullptr,
                            nIn);
    m_Samples.resize(nOld + static_cast<std::size_t>(std::max(nDone, 0)) * 2);
    return nDone >= 0 && !bCut;
  }

  AVFormatContext* m_pFormat;
  AVCodecContext* m_pCodec = nullptr;
  SwrContext* m_pResampler = nullptr;
  AVPacket* m_pPacket = nullptr;
  AVFrame* m_pFrame = nullptr;
  int m_nStream = -1;
  int m_nInRate = 0, m_nInChannels = 0;
  std::size_t m_nMaxSamples = 0;
  std::vector<std::int16_t> m_Samples;
};

class FfmpegMovie final : public MovieDecoder {
 public:
  ~FfmpegMovie() override {
    sws_freeContext(m_pScaler);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    avcodec_free_context(&m_pCodec);
    avformat_close_input(&m_pFormat);
    if (m_pIo) av_freep(&m_pIo->buffer);
    avio_context_free(&m_pIo);
  }

  bool Open(const std::string& strPath, std::string& strError);

  int Width() const override { return m_nWidth; }
  int Height() const override { return m_nHeight; }
  double FramesPerSecond() const override { return av_q2d(m_FrameRate); }
  bool NextFrame(std::vector<std::uint8_t>& bgra, long long& nPosition) override;
  const std::string& Fault() const override { return m_strFault; }
  std::vector<std::int16_t> SoundTrack(int nRate) override {
    // From a second opening of the file, so that reading the sound ahead
    // does not disturb the pictures.
    FfmpegMovie sound;
    std::string strError;
    if (!sound.OpenInput(m_strPath, strError)) return {};
    return SoundTrackReader(sound.m_pFormat).Read(nRate);
  }

 private:
  // Opens the file as AVI and reads its stream headers.
  bool OpenInput(const std::string& strPath, std::string& strError);
  bool Convert(std::vector<std::uint8_t>& bgra);
  static int ReadBytes(void* pOpaque, std::uint8_t* pBuffer, int nBytes);
  static std::int64_t SeekTo(void* pOpaque, std::int64_t nOffset, int nWhence);

  std::string m_strPath;
  GameFile m_File;
  AVIOContext* m_pIo = nullptr;
  std::string m_strFault;

  AVFormatContext* m_pFormat = nullptr;
  AVCodecContext* m_pCodec = nullptr;
  SwsContext* m_pScaler = nullptr;
  AVPacket* m_pPacket = nullptr;
  AVFrame* m_pFrame = nullptr;
  int m_nStream = -1;
  int m_nWidth = 0, m_nHeight = 0;
  AVRational m_FrameRate{15, 1};
  AVRational m_TimeBase{1, 15};
  std::int64_t m_nStartPts = 0;
  long long m_nFramesOut = 0;
  bool m_bDraining = false;
};

// FFmpeg reads the file through the game's own open file: only a regular
// file is ever opened (a FIFO would block the intro), and no protocol or
// further file named inside the movie is reached.
int FfmpegMovie::ReadBytes(void* pOpaque, std::uint8_t* pBuffer, int nBytes) {
  auto* pMovie = static_cast<FfmpegMovie*>(pOpaque);
  std::size_t nGot = 0;
  if (!pMovie->m_File.Read(pBuffer, static_cast<std::size_t>(nBytes), nGot)) {
    pMovie->m_strFault = pMovie->m_File.FaultText();
    return AVERROR(EIO);
  }
  return nGot == 0 ? AVERROR_EOF : static_cast<int>(nGot);
}

std::int64_t FfmpegMovie::SeekTo(void* pOpaque, std::int64_t nOffset, int nWhence) {
  auto* pMovie = static_cast<FfmpegMovie*>(pOpaque);
  if (nWhence == AVSEEK_SIZE) return static_cast<std::int64_t>(pMovie->m_File.Size());
  nWhence &= ~AVSEEK_FORCE;
  const off_t nAt = ::lseek(pMovie->m_File.Descriptor(), static_cast<off_t>(nOffset), nWhence);
  return nAt < 0 ? AVERROR(EIO) : static_cast<std::int64_t>(nAt);
}

bool FfmpegMovie::OpenInput(const std::string& strPath, std::string& strError) {
  m_strPath = strPath;
  if (!m_File.Open(strPath)) {
    strError = m_File.FaultText();
    return false;
  }
  constexpr int BufferBytes = 1 << 16;
  auto* pBuffer = static_cast<std::uint8_t*>(av_malloc(BufferBytes));
  m_pIo = pBuffer ? avio_alloc_context(pBuffer, BufferBytes, 0, this, ReadBytes, nullptr, SeekTo) : nullptr;
  m_pFormat = m_pIo ? avformat_alloc_context() : nullptr;
  if (!m_pFormat) {
    if (!m_pIo) av_free(pBuffer);
    strError = "out of memory";
    return false;
  }
  m_pFormat->pb = m_pIo;
  m_pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Read as AVI: no container that could pull in further files named inside it.
  const AVInputFormat* pAvi = av_find_input_format("avi");
  int nResult = avformat_open_input(&m_pFormat, "", pAvi, nullptr);
  if (nResult < 0) {
    strError = m_strFault.empty() ? AvErrorText(nResult) : m_strFault;
    return false;
  }
  nResult = avformat_find_stream_info(m_pFormat, nullptr);
  if (nResult < 0) {
    strError = AvErrorText(nResult);
    return false;
  }
  return true;
}

bool FfmpegMovie::Open(const std::string& strPath, std::string& strError) {
  if (!OpenInput(strPath, strError)) return false;
  const AVCodec* pDecoder = nullptr;
  m_nStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
  if (m_nStream < 0 || !pDecoder) {
    strError = "no video stream that can be decoded";
    return false;
  }
  AVStream* pStream = m_pFormat->streams[m_nStream];
  m_pCodec = avcodec_alloc_context3(pDecoder);
  if (!m_pCodec || avcodec_parameters_to_context(m_pCodec, pStream->codecpar) < 0) {
    strError = "cannot set up the video decoder";
    return false;
  }
  m_pCodec->thread_count = 1;
  int nResult = avcodec_open2(m_pCodec, pDecoder, nullptr);
  if (nResult < 0) {
    strError = AvErrorText(nResult);
    return false;
  }
  m_nWidth = m_pCodec->width;
  m_nHeight = m_pCodec->height;
  if (m_nWidth <= 0 || m_nHeight <= 0 || m_nWidth > MaxMovieSide || m_nHeight > MaxMovieSide) {
    strError = "picture size " + std::to_string(m_nWidth) + " x " + std::to_string(m_nHeight) + " is not supported";
    return false;
  }
  m_TimeBase = pStream->time_base;
  if (m_TimeBase.num <= 0 || m_TimeBase.den <= 0) m_TimeBase = AVRational{1, 15};
  m_FrameRate = pStream->avg_frame_rate;
  if (m_FrameRate.num <= 0 || m_FrameRate.den <= 0) m_FrameRate = pStream->r_frame_rate;
  if (m_FrameRate.num <= 0 || m_FrameRate.den <= 0) m_FrameRate = av_inv_q(m_TimeBase);
  double dFps = av_q2d(m_FrameRate);
  if (!(dFps >= 1.0 && dFps <= 240.0)) m_FrameRate = AVRational{15, 1};
  m_nStartPts = (pStream->start_time != AV_NOPTS_VALUE) ? pStream->start_time : 0;
  m_pPacket = av_packet_alloc();
  m_pFrame = av_frame_alloc();
  if (!m_pPacket || !m_pFrame) {
    strError = "out of memory";
    return false;
  }
  return true;
}

bool FfmpegMovie::Convert(std::vector<std::uint8_t>& bgra) {
  if (m_pFrame->width <= 0 || m_pFrame->height <= 0 || m_pFrame->width > MaxMovieSide ||
      m_pFrame->height > MaxMovieSide)
    return false;
  // A frame of another size than the first is scaled to the movie's size.
  m_pScaler = sws_getCachedContext(m_pScaler, m_pFrame->width, m_pFrame->height,
                                   static_cast<AVPixelFormat>(m_pFrame->format), m_nWidth, m_nHeight,
                                   AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (!m_pScaler) return false;
  bgra.assign(static_cast<std::size_t>(m_nWidth) * m_nHeight * 4, 0);
  std::uint8_t* pTargets[4] = {bgra.data(), nullptr, nullptr, nullptr};
  int nPitches[4] = {m_nWidth * 4, 0, 0, 0};
  return sws_scale(m_pScaler, m_pFrame->data, m_pFrame->linesize, 0, m_pFrame->height, pTargets, nPitches) > 0;
}

bool FfmpegMovie::NextFrame(std::vector<std::uint8_t>& bgra, long long& nPosition) {
  for (;;) {
    int nResult = avcodec_receive_frame(m_pCodec, m_pFrame);
    if (nResult == 0) {
      std::int64_t nPts = m_pFrame->best_effort_timestamp;
      if (nPts == AV_NOPTS_VALUE) {
        nPosition = m_nFramesOut;
      } else {
        nPosition = av_rescale_q_rnd(nPts - m_nStartPts, m_TimeBase, av_inv_q(m_FrameRate),
                                     static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
      }
      ++m_nFramesOut;
      bool bConverted = Convert(bgra);
      av_frame_unref(m_pFrame);
      if (!bConverted) {
        m_strFault = "frame " + std::to_string(m_nFramesOut) + " cannot be converted for the screen";
        return false;
      }
      return true;
    }
    if (nResult != AVERROR(EAGAIN) || m_bDraining) return false;
    nResult = av_read_frame(m_pFormat, m_pPacket);
    if (nResult < 0) {
      // End of the file (or a read error, said once the movie ends): let the
      // decoder hand out the frames it still holds.
      if (nResult != AVERROR_EOF && m_strFault.empty()) m_strFault = AvErrorText(nResult);
      m_bDraining = true;
      avcodec_send_packet(m_pCodec, nullptr);
      continue;
    }
    if (m_pPacket->stream_index == m_nStream) {
      // A damaged packet is skipped; the next one may decode again.
      avcodec_send_packet(m_pCodec, m_pPacket);
    }
    av_packet_unref(m_pPacket);
  }
}

}  // namespace

std::unique_ptr<MovieDecoder> OpenFfmpegMovie(const std::string& strPath, std::string& strError) {
  // FFmpeg's own log lines would clutter the game's stderr.
  av_log_set_level(AV_LOG_QUIET);
  auto pMovie = std::make_unique<FfmpegMovie>();
  if (!pMovie->Open(strPath, strError)) return nullptr;
  return pMovie;
}
