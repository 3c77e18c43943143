// JSON Lines writer of the trace.
#include "platform/trace.h"

#include <cerrno>
#include <cstdio>

#include "base/game_file.h"

// Turns events into lines of JSON and writes them to one stdio file, flushing after each. The open
// file pointer doubles as the on/off state: Open sets it, Close and Failed clear it, and Event
// returns early while it is null or the trace is muted. The destructor closes the file without
// telling the failure sink.
Trace::~Trace() {
  if (m_pFile) std::fclose(m_pFile);
}

bool Trace::Open(const std::string& strPath) {
  Close();
  m_pFile = OpenOutputFile(strPath, m_strOpenFault);
  m_strPath = strPath;
  return m_pFile != nullptr;
}

void Trace::Close() {
  if (!m_pFile) return;
  std::FILE* pFile = m_pFile;
  m_pFile = nullptr;
  errno = 0;
  if (std::fclose(pFile) != 0 && m_fnFailed) m_fnFailed(m_strPath, errno);
}

void Trace::Failed(int nError) {
  std::fclose(m_pFile);
  m_pFile = nullptr;
  if (m_fnFailed) m_fnFailed(m_strPath, nError);
}

std::string Trace::Str(const std::string& strValue) {
  std::string strOut = "\"";
  for (unsigned char c : strValue) {
    switch (c) {
      case '"': strOut += "\\\""; break;
      case '\\': strOut += "\\\\"; break;
      case '\n': strOut += "\\n"; break;
      case '\r': strOut += "\\r"; break;
      case '\t': strOut += "\\t"; break;
      default:
        if (c < 0x20) {
          char szHex[8];
          std::snprintf(szHex, sizeof szHex, "\\u%04x", c);
          strOut += szHex;
        } else {
          strOut += static_cast<char>(c);
        }
    }
  }
  return strOut + "\"";
}

void Trace::Event(const char* szEvent, std::initializer_list<Field> fields) {
  if (!Enabled()) return;
  long long nTime = m_fnClock ? m_fnClock() : 0;
  std::string strLine = "{\"t\":" + std::to_string(nTime) + ",\"ev\":" + Str(szEvent);
  for (const Field& field : fields) {
    strLine += ",\"";
    strLine += field.first;
    strLine += "\":";
    // Goes in unquoted and unescaped, so text must have passed through Str.
    strLine += field.second;
  }
  strLine += "}\n";
  errno = 0;
  if (std::fwrite(strLine.data(), 1, strLine.size(), m_pFile) != strLine.size() || std::fflush(m_pFile) != 0)
    Failed(errno);
}
