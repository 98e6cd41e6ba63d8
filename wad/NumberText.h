#pragma once
// A number as the messages of the core write it: plain decimal.
#include <cstdint>
#include <string>

inline std::string Num(std::int64_t v) { return std::to_string(v); }
