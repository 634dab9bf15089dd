#include "engine/data/empty_strings.h"

// Constant-initialised, so that static screens may use them before any
// dynamic initialiser has run. clang 14 cannot evaluate libstdc++'s constexpr
// string; there (the fuzz build only) they are zero-initialised empty strings.
#if !defined(__clang__)
#define OLVANI_CONSTINIT constinit
#else
#define OLVANI_CONSTINIT
#endif

OLVANI_CONSTINIT const std::string EmptyString;
OLVANI_CONSTINIT const WString EmptyWString;
