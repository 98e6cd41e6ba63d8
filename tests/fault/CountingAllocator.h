#pragma once
// This test binary replaces the global operator new and delete with versions
// that count, so a test can prove how much memory a load asked for: the
// largest single request and the peak of live bytes while a scope is open.
#include <cstddef>

struct AllocationFigures {
    std::size_t LargestRequest = 0; // bytes of the largest single operator new
    std::size_t PeakBytes = 0;      // live bytes above those live when the scope opened
};

// Measures the allocations made while it exists (one scope at a time).
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    AllocationFigures Figures() const;
};
