/*
 * Fills the global table `gl` by looking up each listed entry point through SDL, failing on the
 * first missing required one.
 */
#include "engine/platform/gl/gl_functions.h"

#include <SDL2/SDL.h>

#include <cstdio>

GlFunctions gl;

bool LoadGlFunctions() {
#define OLVANI_GL_LOAD(type, member, name)                                          \
  gl.member = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                 \
  if (!gl.member) {                                                                 \
    fprintf(stderr, "olvani: OpenGL: the entry point %s is missing\n", #name);      \
    return false;                                                                   \
  }
  // A failure returns before the optional list is read, so every member after the missing one
  // stays null.
  OLVANI_GL_FUNCTIONS(OLVANI_GL_LOAD)
#undef OLVANI_GL_LOAD
#define OLVANI_GL_LOAD_OPTIONAL(type, member, name) gl.member = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));
  OLVANI_GL_OPTIONAL_FUNCTIONS(OLVANI_GL_LOAD_OPTIONAL)
#undef OLVANI_GL_LOAD_OPTIONAL
  return true;
}
