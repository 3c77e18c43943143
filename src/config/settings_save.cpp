// Saving the settings: the game's own lines are written over the file the
// player keeps, and everything else in it stays where it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "base/atomic_file.h"
#include "base/game_file.h"
#include "config/settings.h"
#include "shell/user_dirs.h"

namespace {

// Writes settings into a file that the player may also have edited by hand. SaveSettings checks
// the path and makes the default folder, then SaveSettingsFile follows links, reads what is there,
// merges and replaces the file in one step. MergeSettingsText walks the kept text line by line
// against the game's own text, split up by OwnedSections. Section and setting names are compared
// trimmed and in lower case, the way the settings reader treats them, so " Music=5" and "music =
// 80" are the same setting.
std::string LowerTrimmed(const std::string& s) {
  std::size_t nFirst = 0, nLast = s.size();
  while (nFirst < nLast && std::isspace(static_cast<unsigned char>(s[nFirst]))) ++nFirst;
  while (nLast > nFirst && std::isspace(static_cast<unsigned char>(s[nLast - 1]))) --nLast;
  std::string strOut = s.substr(nFirst, nLast - nFirst);
  for (char& c : strOut) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return strOut;
}

// A final newline adds no empty line, but blank lines between others are kept: "a\n\nb" gives "a",
// "" and "b". Carriage returns stay on the lines.
std::vector<std::string> SplitLines(const std::string& strText) {
  std::vector<std::string> lines;
  std::size_t nAt = 0;
  while (nAt < strText.size()) {
    std::size_t nEnd = strText.find('\n', nAt);
    if (nEnd == std::string::npos) nEnd = strText.size();
    lines.push_back(strText.substr(nAt, nEnd - nAt));
    nAt = nEnd + 1;
  }
  return lines;
}

// The section a header line opens ("" for no header; "\n" for a broken one,
// which owns nothing).
bool IsHeader(const std::string& strLine, std::string& strSection) {
  const std::string s = LowerTrimmed(strLine);
  if (s.empty() || s[0] != '[') return false;
  // A name taken from one line cannot contain a newline, so "\n" matches no owned section and the
  // lines below a broken header pass through unchanged.
  strSection = s.back() == ']' ? LowerTrimmed(s.substr(1, s.size() - 2)) : std::string("\n");
  return true;
}

// The name of a "name = value" line, lower case; "" for any other line.
std::string NameOf(const std::string& strLine) {
  const std::string s = LowerTrimmed(strLine);
  if (s.empty() || s[0] == '#' || s[0] == ';') return std::string();
  const std::size_t nEquals = s.find('=');
  // A line such as "= 5" gives an empty name as well, so callers have to treat empty as no match.
  return nEquals == std::string::npos ? std::string() : LowerTrimmed(s.substr(0, nEquals));
}

// The game's text as sections in order, each with its lines by name.
struct OwnedSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Lines;  // name, whole line
};

std::vector<OwnedSection> OwnedSections(const std::string& strOwn) {
  std::vector<OwnedSection> sections;
  for (const std::string& strLine : SplitLines(strOwn)) {
    std::string strSection;
    if (IsHeader(strLine, strSection)) {
      sections.push_back({strSection, {}});
      continue;
    }
    const std::string strName = NameOf(strLine);
    // Comments have no name and are dropped here, so the heading comment of the game's text is not
    // added to a file that already has content.
    if (!strName.empty() && !sections.empty()) sections.back().Lines.emplace_back(strName, strLine);
  }
  return sections;
}

}  // namespace

std::string MergeSettingsText(const std::string& strKept, const std::string& strOwn) {
  if (strKept.empty()) return strOwn;
  const std::vector<OwnedSection> owned = OwnedSections(strOwn);
  // The returned pointer stays valid during the merge because owned is const and does not grow.
  auto Find = [&](const std::string& strSection) -> const OwnedSection* {
    for (const OwnedSection& section : owned)
      if (section.Name == strSection) return &section;
    return nullptr;
  };
  // Shared by repeated sections: if [sound] occurs twice, a name added at the end of the first is
  // not added again after the second.
  std::set<std::string> written;  // "section\nname" of every owned line written
  std::set<std::string> seenSections;
  std::vector<std::string> out;
  const OwnedSection* pCurrent = nullptr;
  // Owned lines the file's section lacks go after its last line that is not blank.
  auto CloseSection = [&]() {
    if (pCurrent == nullptr) return;
    // Steps back over blank lines so that added lines join their section. With "music = 50", a
    // blank line and then [display], the missing effects line lands right under music. The
    // section's own header is not blank, so the search stops there at the latest.
    std::size_t nAt = out.size();
    while (nAt > 0 && LowerTrimmed(out[nAt - 1]).empty()) --nAt;
    std::vector<std::string> missing;
    // insert both tests and marks: second is true only for a name not yet written.
    for (const auto& [strName, strLine] : pCurrent->Lines)
      if (written.insert(pCurrent->Name + "\n" + strName).second) missing.push_back(strLine);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(nAt), missing.begin(), missing.end());
  };
  for (std::string strLine : SplitLines(strKept)) {
    // Taken off before comparing and put back on output, so a replaced line keeps the line end it
    // had.
    const bool bReturn = !strLine.empty() && strLine.back() == '\r';
    if (bReturn) strLine.pop_back();
    std::string strSection;
    if (IsHeader(strLine, strSection)) {
      // Must run before pCurrent changes and before the new header is pushed, or the missing lines
      // would land in the wrong section.
      CloseSection();
      pCurrent = Find(strSection);
      if (pCurrent != nullptr) seenSections.insert(strSection);
    } else if (pCurrent != nullptr) {
      const std::string strName = NameOf(strLine);
      // Each occurrence of an owned name is replaced, not just the first, so a repeated line
      // further down cannot bring an old value back on the next read.
      for (const auto& [strOwnName, strOwnLine] : pCurrent->Lines)
        if (!strName.empty() && strName == strOwnName) {
          strLine = strOwnLine;
          written.insert(pCurrent->Name + "\n" + strName);
          break;
        }
    }
    out.push_back(bReturn ? strLine + "\r" : strLine);
  }
  // No header follows the last section, so it is closed here.
  CloseSection();
  for (const OwnedSection& section : owned) {
    if (seenSections.count(section.Name) != 0) continue;
    // Puts one blank line before the new section unless the text already ends with one.
    if (!out.empty() && !LowerTrimmed(out.back()).empty()) out.emplace_back();
    out.push_back("[" + section.Name + "]");
    for (const auto& line : section.Lines) out.push_back(line.second);
  }
  std::string strText;
  for (const std::string& strLine : out) strText += strLine + "\n";
  return strText;
}

bool SaveSettingsFile(const std::string& strPath, const Settings& settings, std::string& strError) {
  // A link is written through to the file it names (a chain of them too).
  std::string strTarget = strPath;
  // Resolving the link first matters because the final rename would otherwise replace the link
  // itself. The loop ends at the first path that is not a link or does not exist yet, which is
  // then the file to create. Forty links are followed, and a further one is an error.
  for (int nLinks = 0;; ++nLinks) {
    struct stat st {};
    if (::lstat(strTarget.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (nLinks == 40) {
      strError = strPath + ": cannot be written (too many levels of symbolic links)";
      return false;
    }
    char szLink[4096];
    const ssize_t nLength = ::readlink(strTarget.c_str(), szLink, sizeof szLink - 1);
    if (nLength <= 0) {
      strError = strPath + ": cannot be written (" + std::strerror(errno) + ")";
      return false;
    }
    // readlink adds no terminating zero, so the string is built from the returned length.
    const std::string strLink(szLink, static_cast<std::size_t>(nLength));
    const std::size_t nSlash = strTarget.rfind('/');
    // A relative link counts from the folder that holds it: /a/b.ini pointing to c/d.ini becomes
    // /a/c/d.ini.
    strTarget = (strLink[0] == '/' || nSlash == std::string::npos) ? strLink : strTarget.substr(0, nSlash + 1) + strLink;
  }
  // What the file holds besides the game's own lines is kept, so a file the
  // game cannot read as settings is left alone rather than replaced.
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  // A missing file is fine, as there is nothing to keep and the merge returns the game's text
  // alone.
  if (!ReadGameFile(strTarget, MaxSettingsBytes, bytes, eFault, strFault) && eFault != FileFault::Missing) {
    strError = strTarget + ": not written over (" + strFault + ")";
    return false;
  }
  const std::size_t nSlash = strTarget.rfind('/');
  const std::string strDir = nSlash == std::string::npos ? std::string(".") : strTarget.substr(0, nSlash);
  const std::string strBase = nSlash == std::string::npos ? strTarget : strTarget.substr(nSlash + 1);
  RemoveLeftoverFiles(
      strDir,
      [&strBase](const std::string& strName) {
        // Has to match the temporary name built below: "x.ini.tmp123" qualifies, while "x.ini.tmp"
        // and "x.ini.tmp12a" are left alone.
        const std::string strStart = strBase + ".tmp";
        if (strName.size() <= strStart.size() || strName.compare(0, strStart.size(), strStart) != 0) return false;
        for (std::size_t i = strStart.size(); i < strName.size(); ++i)
          if (!std::isdigit(static_cast<unsigned char>(strName[i]))) return false;
        return true;
      },
      60);
  const std::string strText = MergeSettingsText(std::string(bytes.begin(), bytes.end()), FormatSettings(settings));
  // The process id keeps two running games from sharing a temporary file, and staying in the
  // target's folder keeps the rename on one file system.
  return WriteFileAtomically(strTarget, strTarget + ".tmp" + std::to_string(::getpid()), strText.data(),
                             strText.size(), strError);
}

bool SaveSettings(const std::string& strPath, const Settings& settings, std::string& strError) {
  bool bSaved = true;
  if (strPath.empty()) {
    strError = "no folder for the settings (HOME is not set)";
    bSaved = false;
  } else if (strPath == DefaultSettingsPath()) {
    bSaved = MakeUserDir(UserConfigDir(), strError);
  }
  // Skipped after an earlier failure, so strError still holds the first cause when it is printed.
  bSaved = bSaved && SaveSettingsFile(strPath, settings, strError);
  if (!bSaved) std::fprintf(stderr, "tagfight: the settings are not saved: %s\n", strError.c_str());
  return bSaved;
}
