// JSON Lines writer of the trace.
#include "platform/trace.h"

#include <cstdio>

Trace::~Trace() {
  if (m_pFile) std::fclose(m_pFile);
}

bool Trace::Open(const std::string& strPath) {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = std::fopen(strPath.c_str(), "wb");
  return m_pFile != nullptr;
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
    strLine += field.second;
  }
  strLine += "}\n";
  std::fwrite(strLine.data(), 1, strLine.size(), m_pFile);
  std::fflush(m_pFile);
}
