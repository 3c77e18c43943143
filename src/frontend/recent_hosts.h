// The last ten addresses joined from the online screen, newest first, kept
// in a small text file of the state folder (one address a line). The file
// is read with a size bound and cleaned on reading (lines that are no
// address, repeats and lines past the tenth are left out), and written
// whole through a temporary file and a rename.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t MostRecentHosts = 10;
// Longest file read; the rest is left unread.
constexpr std::size_t MostRecentHostsBytes = 4096;

// The list in strFile, newest first; empty when there is none.
std::vector<std::string> ReadRecentHosts(const std::string& strFile);
// Puts strAddress first (an equal one further down goes) and writes the
// list, at most ten; false with strError when it cannot be written.
bool RememberHost(const std::string& strFile, const std::string& strAddress, std::string& strError);
