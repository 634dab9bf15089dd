#pragma once
// The shared empty strings that look-ups return by reference when they find
// nothing. Constant-initialised, so they exist before any code runs and need
// no service when they go.
#include <string>

#include "engine/platform/wstring.h"

extern const std::string EmptyString;
extern const WString EmptyWString;
