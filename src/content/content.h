// The character data-file readers (act.dat, spr.dat, fire.dat) with
// NextToken. Setting a match up with them (which slots are read, their
// pictures, the stage) is the match's (match/load_match.h).
#pragma once

#include <string>

#include "base/vb_types.h"

struct FighterRecord;

// Cuts the first comma-separated token off strLine and returns it.
std::string NextToken(std::string& strLine);

// A character's data file relative to the content folder ("ca\act.dat").
std::string CharacterFile(const std::string& strCode, const char* szFile);

// Read character strCode's act.dat, spr.dat or fire.dat in the content
// folder strAppPath into fighter; each starts from empty tables, so that
// nothing of the character a record held before shows through where the new
// files are shorter. Errors raise VbError naming the file, line and token.
void ReadActionFile(const std::string& strAppPath, const std::string& strCode, FighterRecord& fighter);
void ReadSpriteFile(const std::string& strAppPath, const std::string& strCode, FighterRecord& fighter);
void ReadFireFile(const std::string& strAppPath, const std::string& strCode, FighterRecord& fighter);
