// Atomic writes and the removal of leftover temporary files.
#include "base/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One write may take only part of the bytes, so the loop goes on from where it stopped: if 4 of 10
// are taken, the next call offers the other 6. A signal that interrupts the call is no failure,
// and n = 0 succeeds without a write.
bool WriteAll(int nFd, const void* p, std::size_t n) {
  const auto* pBytes = static_cast<const unsigned char*>(p);
  while (n > 0) {
    const ssize_t nDone = ::write(nFd, pBytes, n);
    if (nDone < 0 && errno == EINTR) continue;
    if (nDone <= 0) return false;
    pBytes += nDone;
    n -= static_cast<std::size_t>(nDone);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& strPath, const std::string& strTemp, const void* p, std::size_t n,
                         std::string& strError) {
  auto Fail = [&](const std::string& strFile, int nError) {
    strError = strFile + ": cannot be written (" + std::strerror(nError) + ")";
    return false;
  };
  ::unlink(strTemp.c_str());  // a leftover of a killed run, or a link someone put there
  const int nFd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (nFd < 0) return Fail(strTemp, errno);
  struct stat old {};
  // The mask keeps the permission bits and drops the file type. With no regular file to replace,
  // the mode from open stays.
  if (::stat(strPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(nFd, old.st_mode & 07777);
  bool bWritten = WriteAll(nFd, p, n);
  int nError = bWritten ? 0 : (errno != 0 ? errno : EIO);
  // The sync must come before the rename, or a crash could leave the final name on data that never
  // reached the disk.
  if (bWritten && ::fsync(nFd) != 0) bWritten = false, nError = errno;
  if (::close(nFd) != 0 && bWritten) bWritten = false, nError = errno;
  if (!bWritten) {
    ::unlink(strTemp.c_str());
    return Fail(strTemp, nError);
  }
  if (::rename(strTemp.c_str(), strPath.c_str()) != 0) {
    // Saved first, since the unlink may overwrite errno.
    nError = errno;
    ::unlink(strTemp.c_str());
    return Fail(strPath, nError);
  }
  return true;
}

bool MakeFolders(const std::string& strDir, std::string& strError) {
  // Starting at 1 skips a leading slash: "/a/b" makes "/a" at 2, then "/a/b" at 4.
  for (std::string::size_type nPos = 1; nPos <= strDir.size(); ++nPos) {
    if (nPos != strDir.size() && strDir[nPos] != '/') continue;
    std::string strPart = strDir.substr(0, nPos);
    if (::mkdir(strPart.c_str(), 0700) == 0 || errno == EEXIST) continue;
    strError = strPart + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // EEXIST above also covers a plain file of that name, so the full path is checked here.
  if (::stat(strDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    strError = strDir + ": not a folder";
    return false;
  }
  return true;
}

void RemoveLeftoverFiles(const std::string& strDir, const std::function<bool(const std::string&)>& IsLeftover,
                         int nMinAgeSeconds) {
  DIR* pDir = ::opendir(strDir.c_str());
  if (pDir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  int nSeen = 0;
  while (const dirent* pEntry = ::readdir(pDir)) {
    if (++nSeen > 100000) break;
    const std::string strName = pEntry->d_name;
    if (!IsLeftover(strName)) continue;
    struct stat st {};
    const std::string strPath = strDir + "/" + strName;
    // lstat looks at a link itself, not its target, so links are passed over.
    if (::lstat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime >= nMinAgeSeconds) ::unlink(strPath.c_str());
  }
  ::closedir(pDir);
}
