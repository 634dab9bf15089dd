#include "engine/platform/gl/gl_device.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/platform/gl/gl_functions.h"
#include "engine/platform/sdl/end_requests.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/window_size.h"

namespace {

const char* const VertexShaderSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
uniform mat4 transform;
out vec4 vertexColour;
out vec2 texCoord;
void main() {
  gl_Position = transform * vec4(position, 1.0);
  vertexColour = colour;
  texCoord = uv;
}
)";

const char* const FragmentShaderSource = R"(#version 330 core
uniform sampler2D picture;
in vec4 vertexColour;
in vec2 texCoord;
out vec4 fragColour;
void main() {
  fragColour = texture(picture, texCoord) * vertexColour;
}
)";

// Source and destination factors by blend mode.
const GLenum BlendFactors[BlendModeCount][2] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ONE}, {GL_DST_COLOR, GL_ZERO},
    {GL_ONE, GL_ZERO},                      {GL_ONE, GL_ONE},       {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
};

const float IdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// out = a x b for row-major 4x4 matrices.
void MultiplyMatrices(const float* a, const float* b, float* out) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
      out[row * 4 + col] = sum;
    }
  }
}

GLuint CompileShader(GLenum kind, const char* source) {
  GLuint shader = gl.CreateShader(kind);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    fprintf(stderr, "olvani: OpenGL: shader does not compile: %s\n", log);
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram() {
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, VertexShaderSource);
  GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderSource);
  GLuint program = 0;
  if (vertex && fragment) {
    program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[512] = {};
      gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
      fprintf(stderr, "olvani: OpenGL: shader program does not link: %s\n", log);
      gl.DeleteProgram(program);
      program = 0;
    }
  }
  if (vertex) gl.DeleteShader(vertex);
  if (fragment) gl.DeleteShader(fragment);
  return program;
}

// How a texture's texels are kept. A picture whose three colour bytes agree
// in every pixel (the fonts: white glyphs, dark rims) keeps one grey byte,
// plus alpha, read back as grey, grey, grey, alpha: half the memory or less,
// and the same samples.
struct TexelLayout {
  GLint internalFormat;
  GLenum format;
  int bytes;  // per texel, as the device counts them (RGB8 is padded to 4)
  bool grey;
};

bool IsGrey(const uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    if (pixels[0] != pixels[1] || pixels[1] != pixels[2]) return false;
  }
  return true;
}

TexelLayout LayoutFor(const DeviceTextureInfo& info, const void* pixels) {
  const size_t count = static_cast<size_t>(info.width) * info.height;
  if (pixels && IsGrey(static_cast<const uint8_t*>(pixels), count)) {
    return info.hasAlpha ? TexelLayout{GL_RG8, GL_RG, 2, true} : TexelLayout{GL_R8, GL_RED, 1, true};
  }
  return info.hasAlpha ? TexelLayout{GL_RGBA8, GL_BGRA, 4, false} : TexelLayout{GL_RGB8, GL_BGRA, 4, false};
}

// One level from B, G, R, A pixels (null: undefined content) in the layout.
void UploadLevel(const TexelLayout& layout, int level, PixelSize size, const uint8_t* pixels) {
  if (!layout.grey || !pixels) {
    gl.TexImage2D(GL_TEXTURE_2D, level, layout.internalFormat, size.width, size.height, 0, layout.format,
                  GL_UNSIGNED_BYTE, pixels);
    return;
  }
  const size_t count = static_cast<size_t>(size.width) * size.height;
  std::vector<uint8_t> texels(count * static_cast<size_t>(layout.bytes));
  for (size_t i = 0; i < count; ++i) {
    texels[i * layout.bytes] = pixels[i * 4];
    if (layout.bytes == 2) texels[i * 2 + 1] = pixels[i * 4 + 3];
  }
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of one or two bytes a texel need not end on four
  gl.TexImage2D(GL_TEXTURE_2D, level, layout.internalFormat, size.width, size.height, 0, layout.format,
                GL_UNSIGNED_BYTE, texels.data());
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void SetGreySwizzle(const TexelLayout& layout) {
  if (!layout.grey) return;
  const GLint withAlpha[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
  const GLint opaque[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
  gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, layout.bytes == 2 ? withAlpha : opaque);
}

// Uploads level 0 and, when asked, every smaller level down to 1x1, each
// made from the one before by the box filter. Returns the bytes the levels hold.
uint64_t UploadLevels(const DeviceTextureInfo& info, const void* pixels) {
  const TexelLayout layout = LayoutFor(info, pixels);
  SetGreySwizzle(layout);
  PixelSize size{info.width, info.height};
  UploadLevel(layout, 0, size, static_cast<const uint8_t*>(pixels));
  uint64_t bytes = static_cast<uint64_t>(size.width) * size.height * layout.bytes;
  int last = 0;
  if (info.mipmaps) {
    last = MipLevelCount(info.width, info.height) - 1;
    std::vector<uint8_t> source;
    if (pixels) {
      source.assign(static_cast<const uint8_t*>(pixels),
                    static_cast<const uint8_t*>(pixels) + static_cast<size_t>(info.width) * info.height * 4);
    }
    for (int level = 1; level <= last; ++level) {
      const PixelSize next = MipLevelSize(info.width, info.height, level);
      std::vector<uint8_t> target;
      if (pixels) {
        target.resize(static_cast<size_t>(next.width) * next.height * 4);
        DownsampleBox2x2(source.data(), size.width, size.height, size.width * 4, target.data(),
                         next.width, next.height, next.width * 4);
      }
      UploadLevel(layout, level, next, pixels ? target.data() : nullptr);
      bytes += static_cast<uint64_t>(next.width) * next.height * layout.bytes;
      source.swap(target);
      size = next;
    }
  }
  // Without this GL takes a texture with missing levels as incomplete and
  // samples black.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, last);
  return bytes;
}

}  // namespace

void SetGlWindowAttributes(bool depthBuffer) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthBuffer ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

GlDevice::GlDevice(bool persistentMapping) : allowPersistentMapping(persistentMapping) {
  const PixelSize desktop = GetDesktopSize();
  desktopWidth = desktop.width;
  desktopHeight = desktop.height;
  std::memcpy(world, IdentityMatrix, sizeof world);
  std::memcpy(view, IdentityMatrix, sizeof view);
  std::memcpy(projection, IdentityMatrix, sizeof projection);
}

GlDevice::~GlDevice() { Release(); }

bool GlDevice::CreateDevice(const DisplaySettings& newSettings) {
  if (context) return true;
  SetupPresentParameters(newSettings);
  // The window takes its size before the context exists: a context made on
  // the old size draws into a buffer of that size until the driver notices
  // the change, and the first frame showed as a strip of the window.
  SetWindowMode(3);
  if (!CreateContext() || !CreateObjects()) {
    Release();
    ShowDeviceFailureBox();
    return false;
  }
  SetWindowMode(3);
  return true;
}

bool GlDevice::CreateContext() {
  SDL_Window* window = GetMainWindow();
  if (!window) {
    fprintf(stderr, "olvani: OpenGL: there is no main window\n");
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    fprintf(stderr, "olvani: OpenGL: no 3.3 core context: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(0);  // presenting never waits for the vertical retrace
  return LoadGlFunctions();
}

bool GlDevice::CreateObjects() {
  program = LinkProgram();
  if (!program) return false;
  gl.UseProgram(program);
  matrixLocation = gl.GetUniformLocation(program, "transform");
  gl.Uniform1i(gl.GetUniformLocation(program, "picture"), 0);
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

  gl.GenVertexArrays(1, &vertexArray);
  gl.BindVertexArray(vertexArray);
  if (!stream.Create(allowPersistentMapping)) return false;
  stream.Bind();
  const GLsizei stride = sizeof(Vertex);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  // GL_BGRA as the size reads the ARGB word's bytes B, G, R, A as red, green,
  // blue, alpha: no swizzle on the CPU.
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, colour)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));

  gl.GenSamplers(1, &sampler);
  gl.GenSamplers(1, &mipSampler);
  gl.BindSampler(0, sampler);
  boundSampler = sampler;
  gl.ActiveTexture(GL_TEXTURE0);

  const uint32_t white = 0xFFFFFFFF;
  whiteTexture = CreateTexture(DeviceTextureInfo{1, 1, true, false}, &white);
  SetTexture(0);
  return whiteTexture != 0 && gl.GetError() == GL_NO_ERROR;
}

void GlDevice::Release() {
  if (!context) return;
  if (gl.DeleteProgram) {
    gl.DeleteProgram(program);
    stream.Destroy();
    gl.DeleteVertexArrays(1, &vertexArray);
    gl.DeleteSamplers(1, &sampler);
    gl.DeleteSamplers(1, &mipSampler);
    gl.DeleteTextures(1, &whiteTexture);
  }
  program = vertexArray = sampler = mipSampler = boundSampler = whiteTexture = boundTexture = 0;
  textures.clear();
  textureBytes = 0;
  checkedIndices = nullptr;
  checkedIndexCount = 0;
  // Unbinding and deleting the context asks the X server about the window:
  // a lost server never answers, and a lost window is nothing to unbind.
  if (!IsWindowLost()) SDL_GL_DeleteContext(context);
  context = nullptr;
}

void GlDevice::SetWindowMode(int flags) {
  SDL_Window* window = GetMainWindow();
  if (!window) return;
  FlushDraws();
  if (flags & 1) {
    SDL_SetWindowFullscreen(window, settings.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    CoverScreenWithoutWindowManager(window);
  }
  if ((flags & 2) && !settings.fullScreen) {
    // The size these settings ask for: the back buffer may still follow the
    // full-screen window the switch is leaving.
    const PixelSize asked = ComputeBackBufferSize(settings, desktopWidth, desktopHeight);
    SDL_SetWindowSize(window, asked.width, asked.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  WatchWindowSize();
  RefreshDrawableSize();
}

bool GlDevice::RefreshDrawableSize() {
  SDL_Window* window = GetMainWindow();
  if (!window || !context) return false;
  int w = 0;
  int h = 0;
  ReadWindowPixelSize(window, w, h);
  if (w <= 0 || h <= 0 || (w == backBufferWidth && h == backBufferHeight)) return false;
  // A window manager may refuse a size, and without one a full-screen
  // request changes nothing: projection, viewport and scissor follow the
  // size the window really has.
  backBufferWidth = w;
  backBufferHeight = h;
  return true;
}

bool GlDevice::FollowWindowSize() {
  if (!RefreshDrawableSize()) return false;
  // The driver takes a drawable's new size at a swap: without one the frame
  // would be drawn for the new size into the old one.
  Clear(0xFF000000);
  SDL_GL_SwapWindow(GetMainWindow());
  return true;
}

bool GlDevice::Present() {
  if (!context) return false;
  FlushDraws();
  SDL_GL_SwapWindow(GetMainWindow());
  bool reset = PerformRequestedReset();
  if (RefreshDrawableSize()) {
    wasReset = true;
    reset = true;
  }
  return reset;
}

void GlDevice::Clear(uint32_t argb) {
  if (!context) return;
  FlushDraws();
  gl.ClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                (argb >> 24) / 255.0f);
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (settings.depthBuffer) {
    gl.ClearDepth(1.0);
    gl.ClearStencil(0);
    mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  gl.Clear(mask);
}

void GlDevice::SetWorldTransform(const float* m) {
  FlushDraws();
  std::memcpy(world, m, sizeof world);
  matrixDirty = true;
}

void GlDevice::SetViewTransform(const float* m) {
  FlushDraws();
  std::memcpy(view, m, sizeof view);
  matrixDirty = true;
}

void GlDevice::SetProjectionTransform(const float* m) {
  FlushDraws();
  std::memcpy(projection, m, sizeof projection);
  matrixDirty = true;
}

void GlDevice::UploadMatrixIfDirty() {
  if (!matrixDirty) return;
  float worldView[16];
  float all[16];
  MultiplyMatrices(world, view, worldView);
  MultiplyMatrices(worldView, projection, all);
  // Row-major row-vector form read as column-major is the column-vector form.
  gl.UniformMatrix4fv(matrixLocation, 1, GL_FALSE, all);
  matrixDirty = false;
}

void GlDevice::SetViewport(int x, int y, int w, int h) {
  if (!context) return;
  FlushDraws();
  gl.Viewport(x, backBufferHeight - y - h, w, h);
}

void GlDevice::SetScissorRect(int x, int yFromBottom, int w, int h) {
  if (!context) return;
  FlushDraws();
  gl.Scissor(x, yFromBottom, w, h);  // GL counts from the bottom too
}

void GlDevice::SetState(int state, bool on) {
  if (!context) return;
  FlushDraws();
  GLenum capability = 0;
  switch (state) {
    case RenderAlphaBlend: capability = GL_BLEND; break;
    case RenderScissorTest: capability = GL_SCISSOR_TEST; break;
    case RenderCulling:
      // On culls triangles that look clockwise on screen.
      gl.FrontFace(GL_CCW);
      gl.CullFace(GL_BACK);
      capability = GL_CULL_FACE;
      break;
    case RenderDepthTest:
      if (!settings.depthBuffer) return;
      gl.DepthFunc(GL_LEQUAL);
      capability = GL_DEPTH_TEST;
      break;
    case RenderDepthWrite:
      if (settings.depthBuffer) gl.DepthMask(on ? GL_TRUE : GL_FALSE);
      return;
    default: return;  // no lighting, and the alpha test never rejects anything
  }
  if (on) {
    gl.Enable(capability);
  } else {
    gl.Disable(capability);
  }
}

void GlDevice::EnableState(int state) { SetState(state, true); }
void GlDevice::DisableState(int state) { SetState(state, false); }

// Both samplers take every mode; only the minifying filter of the mip one
// reads the mip levels.
void GlDevice::SetSampling(uint32_t mode, bool on) {
  if (!context) return;
  FlushDraws();
  const GLint wrap = on ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  for (const GLuint s : {sampler, mipSampler}) {
    if (mode == TextureWrapU || mode == TextureWrapUV) gl.SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    if (mode == TextureWrapV || mode == TextureWrapUV) gl.SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    if (mode != TextureLinear) continue;
    const GLint linearMin = s == mipSampler ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    gl.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, on ? linearMin : GL_NEAREST);
    gl.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, on ? GL_LINEAR : GL_NEAREST);
  }
}

void GlDevice::EnableTextureMode(uint32_t mode) { SetSampling(mode, true); }
void GlDevice::DisableTextureMode(uint32_t mode) { SetSampling(mode, false); }

void GlDevice::SetBlendMode(int mode) {
  if (!context) return;
  FlushDraws();
  if (mode < 0 || mode >= BlendModeCount) mode = BlendAlpha;
  gl.BlendFunc(BlendFactors[mode][0], BlendFactors[mode][1]);
}

// The states of a fresh device, as the renderer takes them to be after a
// reset: the device's own program, buffers and sampler bound (other code in
// the context may have bound its own), clamped sampling, no texture (the
// white one) and no scissor test.
void GlDevice::SetDefaultStates() {
  if (!context) return;
  FlushDraws();
  gl.UseProgram(program);
  gl.BindVertexArray(vertexArray);
  stream.Bind();
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindSampler(0, sampler);
  boundSampler = sampler;
  SetSampling(TextureWrapUV, false);  // the texel still multiplies the vertex colour
  SetTexture(0);
  SetState(RenderScissorTest, false);
}

void GlDevice::SetTexture(DeviceTexture texture) {
  if (!context) return;
  FlushDraws();
  boundTexture = texture ? texture : whiteTexture;
  gl.BindTexture(GL_TEXTURE_2D, boundTexture);
  BindSamplerFor(boundTexture);
}

void GlDevice::BindSamplerFor(uint32_t texture) {
  const GLuint wanted = texture < textures.size() && textures[texture].mipmaps ? mipSampler : sampler;
  if (wanted == boundSampler) return;
  gl.BindSampler(0, wanted);
  boundSampler = wanted;
}

DeviceTexture GlDevice::CreateTexture(const DeviceTextureInfo& info, const void* pixels) {
  if (!context || info.width <= 0 || info.height <= 0 || info.width > maxTextureSize ||
      info.height > maxTextureSize) {
    return 0;
  }
  FlushDraws();
  while (gl.GetError() != GL_NO_ERROR) {
  }
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const uint64_t bytes = UploadLevels(info, pixels);
  // Creating a texture does not change what is bound for drawing.
  gl.BindTexture(GL_TEXTURE_2D, boundTexture);
  if (gl.GetError() != GL_NO_ERROR) {
    gl.DeleteTextures(1, &texture);
    return 0;
  }
  if (textures.size() <= texture) textures.resize(texture + 1);
  textures[texture] = {info.mipmaps, bytes};
  textureBytes += bytes;
  return texture;
}

void GlDevice::ReleaseTexture(DeviceTexture texture) {
  if (!context || texture == 0) return;
  FlushDraws();  // queued quads may still sample it
  if (texture == boundTexture) SetTexture(0);
  gl.DeleteTextures(1, &texture);
  if (texture < textures.size()) {
    textureBytes -= textures[texture].bytes;
    textures[texture] = {};
  }
}

void GlDevice::DrawIndexed(int, int vertexCount, const Vertex* vertices, int indexCount,
                           const uint16_t* indices) {
  if (!context || vertexCount <= 0 || indexCount <= 0) return;
  // A change of transform issues what is queued first, so the matrix in
  // force now is the one every quad queued from here on is drawn with.
  UploadMatrixIfDirty();
  if (IsQuadPattern(indices, indexCount, vertexCount) && stream.AppendQuads(vertices, vertexCount)) return;
  stream.DrawIndexed(vertices, vertexCount, indices, indexCount);
}

void GlDevice::FlushDraws() {
  if (context) stream.FlushPending();
}

bool GlDevice::IsQuadPattern(const uint16_t* indices, int indexCount, int vertexCount) {
  if (!indices || indexCount % 6 != 0 || vertexCount != indexCount / 6 * 4) return false;
  if (indices == checkedIndices && indexCount <= checkedIndexCount) return true;
  static constexpr uint16_t kCorner[6] = {0, 2, 3, 0, 1, 2};
  for (int i = 0; i < indexCount; ++i) {
    if (indices[i] != i / 6 * 4 + kCorner[i % 6]) return false;
  }
  checkedIndices = indices;
  checkedIndexCount = indexCount;
  return true;
}

void GlDevice::GetHalfPixelOffset(float& x, float& y) const {
  x = 0;
  y = 0;
}

bool GlDevice::ReadPixels(int x, int y, int w, int h, uint8_t* rgba) {
  if (!context || w <= 0 || h <= 0) return false;
  FlushDraws();
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> rows(rowBytes * h);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadBuffer(GL_BACK);
  gl.ReadPixels(x, backBufferHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  for (int row = 0; row < h; ++row) {  // GL's rows run bottom-up
    std::memcpy(rgba + row * rowBytes, rows.data() + (h - 1 - row) * rowBytes, rowBytes);
  }
  return gl.GetError() == GL_NO_ERROR;
}
