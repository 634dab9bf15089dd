/*
 * Declares the GL entry-point table as X-macro lists: each row gives a pointer type, a member name
 * and the GL symbol, and the same list is expanded here into the struct's null-initialised members
 * and again in LoadGlFunctions into lookups. The required list fails the load when any entry is
 * absent. The optional list only records whether the driver has the function, and the caller tests
 * the member for null before use, as the vertex stream does for BufferStorage. Adding an entry
 * point means one row in the right list, with its struct member and lookup following from it.
 */
#pragma once
// The OpenGL 3.3 core entry points GlDevice uses, loaded once through
// SDL_GL_GetProcAddress after the context exists. Each is called through the
// one table `gl` (gl.Clear(...)), so nothing links against libGL directly.
// The types of the GL 1.1 calls come from their declarations in SDL's header
// (never called directly), the later ones from its extension typedefs.
#include <SDL2/SDL_opengl.h>

#define OLVANI_GL_FUNCTIONS(X)                                         \
  X(decltype(&::glGetError), GetError, glGetError)                           \
  X(decltype(&::glGetString), GetString, glGetString)                        \
  X(decltype(&::glGetIntegerv), GetIntegerv, glGetIntegerv)                  \
  X(decltype(&::glEnable), Enable, glEnable)                                 \
  X(decltype(&::glDisable), Disable, glDisable)                              \
  X(decltype(&::glClear), Clear, glClear)                                    \
  X(decltype(&::glClearColor), ClearColor, glClearColor)                     \
  X(decltype(&::glClearDepth), ClearDepth, glClearDepth)                     \
  X(decltype(&::glClearStencil), ClearStencil, glClearStencil)               \
  X(decltype(&::glViewport), Viewport, glViewport)                           \
  X(decltype(&::glScissor), Scissor, glScissor)                              \
  X(decltype(&::glBlendFunc), BlendFunc, glBlendFunc)                        \
  X(decltype(&::glDepthMask), DepthMask, glDepthMask)                        \
  X(decltype(&::glDepthFunc), DepthFunc, glDepthFunc)                        \
  X(decltype(&::glCullFace), CullFace, glCullFace)                           \
  X(decltype(&::glFrontFace), FrontFace, glFrontFace)                        \
  X(decltype(&::glPixelStorei), PixelStorei, glPixelStorei)                  \
  X(decltype(&::glReadBuffer), ReadBuffer, glReadBuffer)                     \
  X(decltype(&::glReadPixels), ReadPixels, glReadPixels)                     \
  X(decltype(&::glFinish), Finish, glFinish)                                 \
  X(decltype(&::glGenTextures), GenTextures, glGenTextures)                  \
  X(decltype(&::glDeleteTextures), DeleteTextures, glDeleteTextures)         \
  X(decltype(&::glBindTexture), BindTexture, glBindTexture)                  \
  X(decltype(&::glTexImage2D), TexImage2D, glTexImage2D)                     \
  X(decltype(&::glTexParameteri), TexParameteri, glTexParameteri)            \
  X(decltype(&::glTexParameteriv), TexParameteriv, glTexParameteriv)         \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)            \
  X(PFNGLGENSAMPLERSPROC, GenSamplers, glGenSamplers)                  \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers, glDeleteSamplers)         \
  X(PFNGLBINDSAMPLERPROC, BindSampler, glBindSampler)                  \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri, glSamplerParameteri) \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                     \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)            \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                     \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                     \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)            \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange, glMapBufferRange)         \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer, glUnmapBuffer)                  \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex, glDrawElementsBaseVertex) \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)      \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays) \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)      \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer) \
  X(decltype(&::glDrawElements), DrawElements, glDrawElements)               \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)               \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)               \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)               \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)            \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                  \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)   \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)            \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)            \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)               \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation) \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                  \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)               \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog) \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                     \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation) \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                        \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv) \
  X(PFNGLFENCESYNCPROC, FenceSync, glFenceSync)                        \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync, glClientWaitSync)         \
  X(PFNGLDELETESYNCPROC, DeleteSync, glDeleteSync)

// Entry points the device uses when the driver has them (null otherwise).
#define OLVANI_GL_OPTIONAL_FUNCTIONS(X) \
  X(PFNGLBUFFERSTORAGEPROC, BufferStorage, glBufferStorage)

// One pointer per row of both lists, all null until LoadGlFunctions runs; calling a member before
// that, or an optional member the driver lacks, calls through null.
struct GlFunctions {
// Expands one row into a typed member with a null default, so the struct needs no constructor kept
// in step with the lists.
#define OLVANI_GL_MEMBER(type, member, name) type member = nullptr;
  OLVANI_GL_FUNCTIONS(OLVANI_GL_MEMBER)
  OLVANI_GL_OPTIONAL_FUNCTIONS(OLVANI_GL_MEMBER)
#undef OLVANI_GL_MEMBER
};

// Defined once in the source file and filled by LoadGlFunctions after the context is made current;
// every use goes through this one object.
extern GlFunctions gl;

// Fills `gl` from the current context; false (naming the first missing entry
// point on stderr) when a required one is absent.
bool LoadGlFunctions();
