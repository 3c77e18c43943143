// contentcheck --frame-data: prints the frame data of every character's moves
// in a content folder as Markdown, for content makers balancing their fighters.
#pragma once

#include <string>

void PrintFrameData(const std::string& strDir);
