// File names of the game are Windows style ("logo\bae.bmp") and relative to
// AppPath. ResolveGamePath maps the backslashes to '/' and, where a name does
// not exist exactly, finds each path component case-insensitively, because
// content made on Windows has mixed case. Every file the game opens goes
// through it.
#pragma once

#include <string>

// The path to open for strName (AppPath + a game file name). When nothing
// matches, returns the name with '/' separators, so that the open fails
// with the name the content maker expects.
std::string ResolveGamePath(const std::string& strName);

// How many names were resolved so far (each file open resolves once); tests
// use it to check what a step reads.
long long GameFileOpens();

// The name as shown in messages: backslashes as '/'.
std::string DisplayName(const std::string& strName);
