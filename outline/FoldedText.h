#pragma once
// Text compared ignoring ASCII letter case, as the find bar finds lines: by
// their text (OutlineSearch.h) and by their objects' slot names (ObjectLines.h).
#include <string>
#include <string_view>

// True when `text` contains `folded`, a needle already lowered with FoldCase.
bool ContainsFolded(std::string_view text, std::string_view folded);
// ASCII A-Z lowered; every other byte as it is.
std::string FoldCase(std::string_view text);
