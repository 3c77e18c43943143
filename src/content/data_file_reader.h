// Reading the comma-separated text files of a character folder (act.dat,
// spr.dat, fire.dat) and of a stage (back.dat): one line at a time, one token
// at a time with NextToken. Every failure raises a VbError whose text names
// the file (relative to AppPath), the line and the token, so that a content
// maker can find what to fix. Used by the data-file loaders and CBack::Init.
#pragma once

#include <cstddef>
#include <string>

#include "base/vb_error.h"
#include "base/vb_types.h"

class DataFileReader {
 public:
  // The most a data file and one of its lines may hold: far more than any
  // character needs, far less than a stray file could cost.
  static constexpr std::size_t MaxFileBytes = 4u << 20;
  static constexpr std::size_t MaxLineBytes = 64u << 10;

  // Reads strAppPath + strName (a game file name such as "cb\act.dat").
  // FileNotFound when the file is missing, PathNotFound when its folder is,
  // PermissionDenied, PathFileAccessError for a folder, a device or FIFO,
  // or a file over MaxFileBytes, DeviceIoError when it cannot be read.
  DataFileReader(const std::string& strAppPath, const std::string& strName);

  // Reads the next whole line (CRLF, LF or the end of the file ends it);
  // InputPastEndOfFile when there is none, PathFileAccessError for a line
  // over MaxLineBytes.
  void NextLine();
  // The next token of the line as text, spaces included.
  std::string Text();
  // The next token as a 16-bit number: TypeMismatch when empty or not a
  // number, Overflow outside -32768..32767.
  Integer Number();
  // The next token as a number within nMin..nMax: Overflow naming strWhat
  // (e.g. "DX") and the range when outside. For the values the fight adds
  // up, so that no sum of them can leave the number range in a match.
  Integer NumberWithin(int nMin, int nMax, const char* szWhat);
  // The next token as a flag: True when its number is nonzero.
  Integer FlagToken();

  // Raises eCode with the current file, line and token named before strWhat.
  [[noreturn]] void Fail(VbErrorCode eCode, const std::string& strWhat) const;
  // "cb/act.dat line 4 token 9" (as far as reading has got).
  std::string Where() const;
  const std::string& FileName() const { return m_strDisplayName; }

 private:
  std::string m_strDisplayName;
  std::string m_strText;     // the whole file
  std::size_t m_nNext = 0;  // where the next line starts
  std::string m_strLine;
  int m_nLine = 0;
  int m_nToken = 0;
  int m_nTokensOnLine = 0;
};

// A text from a content file, fit for a message: cut to a sensible length,
// control characters shown as '?'.
std::string QuoteForMessage(const std::string& strText);
