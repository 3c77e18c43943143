// Line and token reading of the character and stage text files, with errors
// that name the file, line and token.
#include "content/data_file_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/game_path.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "shell/game_state.h"

namespace fs = std::filesystem;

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

DataFileReader::DataFileReader(const std::string& strAppPath, const std::string& strName)
    : m_strDisplayName(DisplayName(strName)) {
  std::string strPath = ResolveGamePath(strAppPath + strName);
  std::error_code ec;
  if (fs::is_directory(strPath, ec)) {
    throw VbError(VbErrorCode::FileNotFound, m_strDisplayName + ": this is a folder, not a file");
  }
  m_File.open(strPath, std::ios::in | std::ios::binary);
  if (m_File.is_open()) return;
  fs::path pathParent = fs::path(strPath).parent_path();
  if (!pathParent.empty() && !fs::is_directory(pathParent, ec)) {
    throw VbError(VbErrorCode::PathNotFound, m_strDisplayName + ": the folder is missing");
  }
  throw VbError(VbErrorCode::FileNotFound, m_strDisplayName + ": the file is missing");
}

void DataFileReader::NextLine() {
  ++m_nLine;
  m_nToken = 0;
  if (!std::getline(m_File, m_strLine)) {
    m_strLine.clear();
    Fail(VbErrorCode::InputPastEndOfFile, "the line is missing");
  }
  if (!m_strLine.empty() && m_strLine.back() == '\r') m_strLine.pop_back();
  m_nTokensOnLine = static_cast<int>(std::count(m_strLine.begin(), m_strLine.end(), ',')) + 1;
}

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

bool SlotMustBeRead(const frmFld& fld, int side, int member) {
  const FixedString<1>& code = fld.Codes(side, member);
  return fld.PrevFighters(side, member).Code != code && code.Str() != "0";
}
