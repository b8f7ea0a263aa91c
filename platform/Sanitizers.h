#pragma once
// Whether this program runs under AddressSanitizer, and so its leak checker: gcc says so
// with a macro of its own, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define BV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BV_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BV_ADDRESS_SANITIZER
#define BV_ADDRESS_SANITIZER 0
#endif
