// Line and token reading of the character and stage text files, with errors
// that name the file, line and token.
#include "content/data_file_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/game_file.h"
#include "base/game_path.h"
#include "base/vb_math.h"
#include "content/content.h"

namespace fs = std::filesystem;

// Bytes of 0x80 and above pass through unchanged. The limit counts bytes: a text of 40 is shown
// whole, one of 41 as its first 40 and "...".
std::string QuoteForMessage(const std::string& strText) {
  constexpr std::size_t MaxShown = 40;
  std::string strOut;
  for (std::size_t i = 0; i < strText.size() && i < MaxShown; ++i) {
    unsigned char c = static_cast<unsigned char>(strText[i]);
    strOut += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (strText.size() > MaxShown) strOut += "...";
  return "\"" + strOut + "\"";
}

// Takes the whole file into memory, so the later line and token calls do no file access. The
// display name is set first because every error below starts with it.
DataFileReader::DataFileReader(const std::string& strAppPath, const std::string& strName)
    : m_strDisplayName(DisplayName(strName)) {
  std::string strPath = ResolveGamePath(strAppPath + strName);
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  if (ReadGameFile(strPath, MaxFileBytes, bytes, eFault, strFault)) {
    m_strText.assign(bytes.begin(), bytes.end());
    return;
  }
  switch (eFault) {
    case FileFault::Missing: {
      std::error_code ec;
      fs::path pathParent = fs::path(strPath).parent_path();
      // The error_code overload does not throw; a folder that cannot be checked counts as missing.
      if (!pathParent.empty() && !fs::is_directory(pathParent, ec)) {
        throw VbError(VbErrorCode::PathNotFound, m_strDisplayName + ": the folder is missing");
      }
      throw VbError(VbErrorCode::FileNotFound, m_strDisplayName + ": the file is missing");
    }
    case FileFault::Folder:
      throw VbError(VbErrorCode::FileNotFound, m_strDisplayName + ": this is a folder, not a file");
    case FileFault::Denied: throw VbError(VbErrorCode::PermissionDenied, m_strDisplayName + ": " + strFault);
    case FileFault::ReadError: throw VbError(VbErrorCode::DeviceIoError, m_strDisplayName + ": " + strFault);
    default: throw VbError(VbErrorCode::PathFileAccessError, m_strDisplayName + ": " + strFault);
  }
}

void DataFileReader::NextLine() {
  ++m_nLine;
  m_nToken = 0;
  m_strLine.clear();
  // A newline at the very end of the file starts no further line, but an empty line in between
  // counts as one.
  if (m_nNext >= m_strText.size()) Fail(VbErrorCode::InputPastEndOfFile, "the line is missing");
  std::size_t nEnd = m_strText.find('\n', m_nNext);
  if (nEnd == std::string::npos) nEnd = m_strText.size();
  m_strLine.assign(m_strText, m_nNext, nEnd - m_nNext);
  // Without a final newline this lands one past the size, which the check above still takes as the
  // end.
  m_nNext = nEnd + 1;
  if (!m_strLine.empty() && m_strLine.back() == '\r') m_strLine.pop_back();
  if (m_strLine.size() > MaxLineBytes) {
    m_strLine.clear();
    Fail(VbErrorCode::PathFileAccessError,
         "the line is longer than " + std::to_string(MaxLineBytes) + " characters");
  }
  m_nTokensOnLine = static_cast<int>(std::count(m_strLine.begin(), m_strLine.end(), ',')) + 1;
}

// Past the last token this returns empty text without an error, while the token count goes on;
// Number relies on that count.
std::string DataFileReader::Text() {
  ++m_nToken;
  return NextToken(m_strLine);
}

Integer DataFileReader::Number() {
  std::string strToken = Text();
  try {
    return TextToInteger(strToken);
  } catch (const VbError& e) {
    if (e.Code() == VbErrorCode::Overflow) {
      Fail(VbErrorCode::Overflow, QuoteForMessage(strToken) + " is out of range -32768..32767");
    }
    // Tested before the empty case, since a missing token also arrives as empty text. On "5,7" a
    // third call has token 3 of 2 and is missing; in "4,,6" token 2 of 3 is empty.
    if (m_nToken > m_nTokensOnLine) {
      Fail(VbErrorCode::TypeMismatch,
           "a number is missing: the line has only " + std::to_string(m_nTokensOnLine) + " tokens");
    }
    if (strToken.find_first_not_of(" \t") == std::string::npos) {
      Fail(VbErrorCode::TypeMismatch, "the token is empty");
    }
    Fail(VbErrorCode::TypeMismatch, QuoteForMessage(strToken) + " is not a number");
  }
}

// Both bounds are allowed. Number checks first, so 40000 is reported against the 16-bit range,
// without szWhat.
Integer DataFileReader::NumberWithin(int nMin, int nMax, const char* szWhat) {
  const Integer n = Number();
  if (n < nMin || n > nMax) {
    Fail(VbErrorCode::Overflow, std::string(szWhat) + " " + std::to_string(n) + " is out of range " +
                                    std::to_string(nMin) + ".." + std::to_string(nMax));
  }
  return n;
}

Integer DataFileReader::FlagToken() { return Flag(Number() != 0); }

std::string DataFileReader::Where() const {
  std::string strWhere = m_strDisplayName;
  if (m_nLine > 0) strWhere += " line " + std::to_string(m_nLine);
  if (m_nToken > 0) strWhere += " token " + std::to_string(m_nToken);
  return strWhere;
}

void DataFileReader::Fail(VbErrorCode eCode, const std::string& strWhat) const {
  throw VbError(eCode, Where() + ": " + strWhat);
}
