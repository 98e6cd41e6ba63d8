#pragma once
// Paths are UTF-8 inside the program and UTF-16 at the Windows calls.
#include <string>

// The UTF-16 form of a UTF-8 text; false (errno EINVAL) when it is no valid UTF-8.
bool ToWide(const std::string& utf8, std::wstring& wide);
// The UTF-8 form of a UTF-16 text; unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::wstring& wide);
