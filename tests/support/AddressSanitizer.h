#pragma once
// Whether this build runs under AddressSanitizer, for the tests that limit a
// child's address space to see memory run out: the sanitizer reserves far
// more address space than such a limit allows, so those tests skip there.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define PELLOMAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOMAR_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef PELLOMAR_ADDRESS_SANITIZER
#define SKIP_UNDER_ADDRESS_SANITIZER() GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER() static_cast<void>(0)
#endif
