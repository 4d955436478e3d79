// Marks what the shared library exports; everything else in it is hidden, so
// that a program built on it can only reach the API, and the library's
// insides may change without breaking it.
#pragma once

#if defined(LANTERNIX_STATIC)
#define LANTERNIX_API
#else
#define LANTERNIX_API __attribute__((visibility("default")))
#endif
