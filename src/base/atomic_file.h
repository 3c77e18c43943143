// Writing a file so that it is never seen half written: the bytes go to a
// temporary file beside it, which is synced and renamed over it. Also the
// clean-up of the temporary files a killed run left behind. Used by the
// settings and replay writers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Writes n bytes at p to strPath through strTemp (a name in the same
// folder) and a rename. The temporary file is made fresh (never through a
// link) and takes the mode of the file it replaces. False with strError
// "FILE: cannot be written (CAUSE)"; nothing is left behind on failure.
bool WriteFileAtomically(const std::string& strPath, const std::string& strTemp, const void* p, std::size_t n,
                         std::string& strError);

// Makes strDir and its missing parents (mode 0700 for the ones it makes).
// False with strError "FOLDER: CAUSE" when that fails or when the path
// exists and is no folder.
bool MakeFolders(const std::string& strDir, std::string& strError);

// Removes the regular files of strDir (never a link or a folder) whose names
// IsLeftover accepts and that are older than nMinAgeSeconds; looks at no more
// than the first 100,000 entries.
void RemoveLeftoverFiles(const std::string& strDir, const std::function<bool(const std::string&)>& IsLeftover,
                         int nMinAgeSeconds);
