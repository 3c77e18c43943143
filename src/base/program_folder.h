// The folder of the running program, read from the kernel (/proc/self/exe),
// never from the command line or the environment: the content search starts
// there and the movie player module is opened only from beside it.
#pragma once

#include <string>

// The folder holding the running program, ending in '/'; "./" when the
// kernel does not say.
std::string ProgramFolder();
