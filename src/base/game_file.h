// Opening the game's files for reading. Content folders and scripts come
// from users, so every reader opens its file here: only a regular file is
// opened (a FIFO, a device or a socket in its place is refused at once, and a
// FIFO never blocks the game), its size is known before anything is read,
// and a failure says its real cause (missing, permission denied, a device,
// too large, a read error). Used by the data-file, bitmap, palette, wave,
// movie and script readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class FileFault {
  None,
  Missing,        // no such file (or a folder on its path is missing)
  Folder,         // a folder, not a file
  NotRegular,     // a FIFO, a device or a socket
  Denied,         // permission denied
  TooLarge,       // larger than the reader's limit
  ReadError,      // the system failed to read it (an I/O error)
  NoResources,    // the system could not open it now (too many open files, no memory)
};

class GameFile {
 public:
  GameFile() = default;
  ~GameFile();
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;

  // Opens strPath (a path as resolved by ResolveGamePath). False with
  // Fault() and FaultText() set ("permission denied", "a FIFO (named pipe),
  // not a regular file").
  bool Open(const std::string& strPath);
  // Reads up to nBytes at the current position into p; nGot is what was
  // read (less only at the end of the file). False on a read error.
  bool Read(void* p, std::size_t nBytes, std::size_t& nGot);
  // Moves the read position; false when the system refuses.
  bool Seek(std::uint64_t nAt);

  std::uint64_t Size() const { return m_nSize; }
  FileFault Fault() const { return m_eFault; }
  const std::string& FaultText() const { return m_strFault; }
  // The open descriptor (movie decoding reads through it), or -1.
  int Descriptor() const { return m_nFd; }

 private:
  bool Fail(FileFault eFault, const std::string& strText);

  int m_nFd = -1;
  std::uint64_t m_nSize = 0;
  FileFault m_eFault = FileFault::None;
  std::string m_strFault;
};

// Reads the whole regular file strPath, refusing one larger than nMaxBytes
// before reading any of it. False with eFault and strFault set.
bool ReadGameFile(const std::string& strPath, std::uint64_t nMaxBytes, std::vector<std::uint8_t>& bytes,
                  FileFault& eFault, std::string& strFault);

// Opens strPath for writing (made, or emptied) without ever waiting: a FIFO
// with no reader is refused, as is a folder; a device the player named (as
// /dev/null or /dev/stdout) is written as asked. Null with strCause set
// ("a FIFO (named pipe) with no reader", "Permission denied"). A write to a
// pipe, socket or device whose other end takes nothing waits until it does
// or a stop is asked for; then it fails with ECANCELED.
std::FILE* OpenOutputFile(const std::string& strPath, std::string& strCause);

// "4 MiB", "900 KiB", "1234 bytes": a size for messages.
std::string SizeForMessage(std::uint64_t nBytes);
