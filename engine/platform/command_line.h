#pragma once
// The program's switches: "/fs" and "/wn" set and clear the full-screen
// settings flag, "/4x3", "/3x2", "/15x9", "/16x9" and "/16x10" force aspect
// modes 0 to 4. Each is compared exactly, in order, a later one overriding an
// earlier one; anything else is ignored.
#include <cstdint>

// args are the arguments after the program name. fullScreenFlag is the bit
// of settingsFlags that "/fs" sets; aspectMode is changed only when forced.
void ApplyCommandLine(int count, const char* const* args, uint32_t fullScreenFlag, uint32_t& settingsFlags,
                      int& aspectMode);
