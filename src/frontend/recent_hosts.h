// The last ten games joined from the online screen, newest first, kept in a
// small text file of the state folder, one a line: an address (typed, or a
// game found on this network) or "room CODE" (a room code joined through
// the lobby). The file is read with a size bound and cleaned on reading
// (lines that are neither, repeats and lines past the tenth are left out),
// and written whole through a temporary file and a rename.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t MostRecentHosts = 10;
// Longest file read; the rest is left unread.
constexpr std::size_t MostRecentHostsBytes = 4096;

// The list in strFile, newest first; empty when there is none.
std::vector<std::string> ReadRecentHosts(const std::string& strFile);
// Puts strEntry (an address, or RecentRoomLine's) first (an equal one further
// down goes) and writes the list, at most ten; false with strError when it
// cannot be written.
bool RememberHost(const std::string& strFile, const std::string& strEntry, std::string& strError);

// A room code's line in the list ("room KMXPAC").
std::string RecentRoomLine(const std::string& strCode);
// The room code of a line of the list; false for an address.
bool RecentRoomCode(const std::string& strLine, std::string& strCode);
