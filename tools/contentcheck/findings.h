// Findings of the content checker: each names the file (and, for data files,
// the line and token) and the fault. Errors break the game; warnings are
// allowed in user content (a bitmap without the game palette, say).
#pragma once

#include <string>
#include <vector>

struct Finding {
  bool Error = true;
  std::string File;   // relative to the content folder, '/' separators
  std::string Text;   // the fault, e.g. "line 4 token 9: \"x\" is not a number"
};

struct Findings {
  std::vector<Finding> Items;
  void Error(const std::string& strFile, const std::string& strText) { Items.push_back({true, strFile, strText}); }
  void Warning(const std::string& strFile, const std::string& strText) { Items.push_back({false, strFile, strText}); }
  int ErrorCount() const {
    int n = 0;
    for (const Finding& f : Items) n += f.Error ? 1 : 0;
    return n;
  }
};

// Front-end, effect and sound files (pictures, palette, waves, movies).
void CheckFrontEnd(const std::string& strDir, Findings& findings);
// Character folders "ca".."cl" and their stages.
void CheckCharacters(const std::string& strDir, Findings& findings);
