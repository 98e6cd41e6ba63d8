#pragma once
// Records the largest single request made of the global operator new in this
// test binary, so a test can show that a damaged count never leads to a
// large allocation.
#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();
