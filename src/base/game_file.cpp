// Regular files only, opened without blocking, read with a known size.
#include "base/game_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/stop_request.h"

namespace {

// What a file that is not a regular one is, for the message.
const char* KindOf(mode_t nMode) {
  if (S_ISFIFO(nMode)) return "a FIFO (named pipe)";
  if (S_ISCHR(nMode)) return "a character device";
  if (S_ISBLK(nMode)) return "a block device";
  if (S_ISSOCK(nMode)) return "a socket";
  return "not a plain file";
}

// How long a write to a pipe, socket or device waits for room before it
// looks again whether a stop was asked for.
constexpr int StopLookMs = 50;

int CookieFd(void* pCookie) { return static_cast<int>(reinterpret_cast<std::intptr_t>(pCookie)); }

// Writes all of n bytes to a descriptor that does not block: while the
// other end takes nothing, waits for room, and gives up (ECANCELED) once a
// stop is asked for. Fewer than n bytes written is an error (errno set).
ssize_t WriteWaiting(void* pCookie, const char* p, size_t n) {
  const int nFd = CookieFd(pCookie);
  size_t nDone = 0;
  while (nDone < n) {
    const ssize_t nWrote = ::write(nFd, p + nDone, n - nDone);
    if (nWrote > 0) {
      nDone += static_cast<size_t>(nWrote);
      continue;
    }
    if (nWrote < 0 && errno == EINTR) continue;
    if (nWrote == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    if (StopRequestSignal() != 0) {
      errno = ECANCELED;
      break;
    }
    pollfd wait{nFd, POLLOUT, 0};
    ::poll(&wait, 1, StopLookMs);
  }
  return static_cast<ssize_t>(nDone);
}

int CloseCookie(void* pCookie) { return ::close(CookieFd(pCookie)); }

}  // namespace

GameFile::~GameFile() {
  if (m_nFd >= 0) ::close(m_nFd);
}

bool GameFile::Fail(FileFault eFault, const std::string& strText) {
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  m_eFault = eFault;
  m_strFault = strText;
  return false;
}

bool GameFile::Open(const std::string& strPath) {
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  m_eFault = FileFault::None;
  m_strFault.clear();
  // Looked at before it is opened, so that no device is ever opened; the
  // open itself does not wait for a FIFO's writer, and the descriptor is
  // checked again in case the name changed in between.
  auto FailOnError = [this](int nError) {
    if (nError == ENOENT || nError == ENOTDIR) return Fail(FileFault::Missing, "file not found");
    if (nError == EACCES || nError == EPERM) return Fail(FileFault::Denied, "permission denied");
    if (nError == EMFILE || nError == ENFILE || nError == ENOMEM)
      return Fail(FileFault::NoResources, std::string("cannot be opened now: ") + std::strerror(nError));
    return Fail(FileFault::ReadError, std::strerror(nError));
  };
  auto RegularOnly = [this](const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Fail(FileFault::Folder, "a folder, not a file");
    if (!S_ISREG(st.st_mode)) return Fail(FileFault::NotRegular, std::string(KindOf(st.st_mode)) + ", not a regular file");
    return true;
  };
  struct stat st {};
  if (::stat(strPath.c_str(), &st) != 0) return FailOnError(errno);
  if (!RegularOnly(st)) return false;
  m_nFd = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (m_nFd < 0) return FailOnError(errno);
  if (::fstat(m_nFd, &st) != 0) return FailOnError(errno);
  if (!RegularOnly(st)) return false;
  const int nFlags = ::fcntl(m_nFd, F_GETFL);
  if (nFlags >= 0) ::fcntl(m_nFd, F_SETFL, nFlags & ~O_NONBLOCK);
  m_nSize = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool GameFile::Read(void* p, std::size_t nBytes, std::size_t& nGot) {
  nGot = 0;
  if (m_nFd < 0) return false;
  auto* pOut = static_cast<unsigned char*>(p);
  while (nGot < nBytes) {
    const ssize_t n = ::read(m_nFd, pOut + nGot, nBytes - nGot);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_eFault = FileFault::ReadError;
      m_strFault = std::string("read error: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    nGot += static_cast<std::size_t>(n);
  }
  return true;
}

bool GameFile::Seek(std::uint64_t nAt) {
  return m_nFd >= 0 && ::lseek(m_nFd, static_cast<off_t>(nAt), SEEK_SET) == static_cast<off_t>(nAt);
}

std::FILE* OpenOutputFile(const std::string& strPath, std::string& strCause) {
  const int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (nFd < 0) {
    const int nError = errno;
    strCause = nError == ENXIO ? "a FIFO (named pipe) with no reader"
                               : nError == EISDIR ? "a folder, not a file" : std::strerror(nError);
    return nullptr;
  }
  // A regular file is written as usual; a pipe, socket or device the
  // player named stays without blocking, and its writes wait in a way a
  // stop can end.
  struct stat st {};
  std::FILE* pFile = nullptr;
  if (::fstat(nFd, &st) == 0 && !S_ISREG(st.st_mode)) {
    pFile = ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(nFd)), "wb",
                          cookie_io_functions_t{nullptr, WriteWaiting, nullptr, CloseCookie});
  } else {
    const int nFlags = ::fcntl(nFd, F_GETFL);
    if (nFlags >= 0) ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK);
    pFile = ::fdopen(nFd, "wb");
  }
  if (pFile == nullptr) {
    strCause = std::strerror(errno);
    ::close(nFd);
  }
  return pFile;
}

std::string SizeForMessage(std::uint64_t nBytes) {
  if (nBytes >= (1ull << 20) && nBytes % (1ull << 20) == 0) return std::to_string(nBytes >> 20) + " MiB";
  if (nBytes >= (1ull << 10) && nBytes % (1ull << 10) == 0) return std::to_string(nBytes >> 10) + " KiB";
  return std::to_string(nBytes) + " bytes";
}

bool ReadGameFile(const std::string& strPath, std::uint64_t nMaxBytes, std::vector<std::uint8_t>& bytes,
                  FileFault& eFault, std::string& strFault) {
  bytes.clear();
  GameFile file;
  auto Fail = [&](FileFault eWhat, const std::string& strText) {
    bytes.clear();
    eFault = eWhat;
    strFault = strText;
    return false;
  };
  if (!file.Open(strPath)) return Fail(file.Fault(), file.FaultText());
  if (file.Size() > nMaxBytes) {
    return Fail(FileFault::TooLarge, SizeForMessage(file.Size()) + ", larger than the " + SizeForMessage(nMaxBytes) +
                                         " this file may hold");
  }
  // Read to the end rather than to the size the system reports: some files
  // say 0 and still hold bytes, and a file may grow while it is read.
  constexpr std::size_t Chunk = 1u << 16;
  try {
    // Room for the last chunk read too, so that a file of the size reported
    // is read into one block, never a doubled one.
    bytes.reserve(static_cast<std::size_t>(file.Size()) + Chunk);
    for (;;) {
      const std::size_t nHave = bytes.size();
      if (nHave > nMaxBytes) {
        return Fail(FileFault::TooLarge, "larger than the " + SizeForMessage(nMaxBytes) + " this file may hold");
      }
      bytes.resize(nHave + Chunk);
      std::size_t nGot = 0;
      if (!file.Read(bytes.data() + nHave, Chunk, nGot)) return Fail(file.Fault(), file.FaultText());
      bytes.resize(nHave + nGot);
      if (nGot < Chunk) break;
    }
  } catch (const std::bad_alloc&) {
    return Fail(FileFault::ReadError, "not enough memory to read its " + SizeForMessage(file.Size()));
  }
  if (bytes.size() > nMaxBytes) {
    return Fail(FileFault::TooLarge, "larger than the " + SizeForMessage(nMaxBytes) + " this file may hold");
  }
  eFault = FileFault::None;
  strFault.clear();
  return true;
}
