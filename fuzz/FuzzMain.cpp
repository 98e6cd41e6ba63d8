// The libFuzzer entry point of one target; the build names the body to run
// (PELLOMAR_FUZZ_BODY), so every target is this file over FuzzBodies.cpp.
#include "FuzzBodies.h"

#include <cstddef>
#include <cstdint>

#ifndef PELLOMAR_FUZZ_BODY
#error "PELLOMAR_FUZZ_BODY must name the body of this target"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exception escaping here terminates the run: libFuzzer reports it and keeps the input.
    PELLOMAR_FUZZ_BODY(FuzzBytes(data, size));
    return 0;
}
