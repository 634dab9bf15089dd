// The OpenGL device. Drawing sprite quads through Renderer + GlDevice, against the same vertices
// drawn by a minimal raw OpenGL loop (one upload a frame, one glDrawElements
// per texture run, the vertices mapped by one matrix like the renderer's: the
// limit) and by SDL2's own renderer (SDL_RenderGeometry, the peer), in the
// same run, in a 1280 x 720 window. Two scenes: 20,000 quads from one texture,
// and 2,000 quads over 50 textures. All three sample linearly without mips;
// the renderer and the raw loop clamp to the edge.
// The renderer and the raw loop are timed in one case, frame by frame in
// turn; every case sets the context state it needs, so the shuffled order
// of the repetitions changes nothing. Beside the frame rate, the CPU time of
// the main thread per frame. And texture upload: picture bytes to a drawable texture
// through the device, against a bare glTexImage2D of the same pixels. Needs
// a display (xvfb-run).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/platform/gl/gl_functions.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int TextureSide = 32;
// Frames drawn before timing: the software rasteriser compiles its shaders
// on first use.
constexpr int WarmUpFrames = 3;

struct Scene {
  const char* name;
  int quads;
  int textures;
};
const Scene Scenes[] = {{"20000 quads, 1 texture", 20000, 1}, {"2000 quads, 50 textures", 2000, 50}};

// One sprite: logical rect, uv, colour and its texture.
struct Sprite {
  Rect rect;
  float uv[4];
  uint32_t colour;
  int texture;
};

std::vector<Sprite> MakeSprites(const Scene& scene) {
  std::vector<Sprite> sprites;
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 214013 + 2531011;
    return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
  };
  const int perTexture = scene.quads / scene.textures;
  for (int i = 0; i < scene.quads; ++i) {
    const float x = next() * (Width - 16) - Width / 2.0f;
    const float y = next() * (Height - 16) - Height / 2.0f;
    sprites.push_back(Sprite{Rect(x, y + 8, x + 8, y), {0, 0, 1, 1}, 0xFFFFFFFF, i / perTexture});
  }
  return sprites;
}

std::vector<uint32_t> TexturePixels(int n) {
  std::vector<uint32_t> pixels(TextureSide * TextureSide);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = 0xFF000000u | static_cast<uint32_t>((n * 37 + i) & 255) << 16 | static_cast<uint32_t>(n * 91 & 255);
  }
  return pixels;
}

// The engine's context, made current again after SDL's renderer ran in its own.
SDL_GLContext engineContext = nullptr;

void UseEngineContext() { SDL_GL_MakeCurrent(GetMainWindow(), engineContext); }

// ---- The engine: Renderer + GlDevice --------------------------------------

std::vector<Texture> engineTextures;

// One frame through the renderer, to the picture presented.
void EngineFrame(const std::vector<Sprite>& sprites) {
  Renderer* renderer = Renderer::instance;
  renderer->BeginScene();
  renderer->Clear(0xFF000000);
  for (const Sprite& s : sprites) {
    renderer->SetTexture(&engineTextures[s.texture]);
    renderer->DrawQuad(s.rect, s.uv, s.colour);
  }
  renderer->EndScene();
  gl.Finish();
  renderer->Present();
}

void BM_Renderer(benchmark::State& state) {
  const std::vector<Sprite> sprites = MakeSprites(Scenes[state.range(0)]);
  UseEngineContext();
  Renderer::instance->ResetStates();
  for (int i = 0; i < WarmUpFrames; ++i) EngineFrame(sprites);
  for (auto _ : state) EngineFrame(sprites);
}

// ---- The limit: a minimal raw OpenGL loop ----------------------------------

struct RawGl {
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint matrix = -1;
  std::vector<GLuint> textures;
};
RawGl raw;

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = gl.CreateShader(kind);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  return shader;
}

void SetUpRawGl() {
  const char* vs = "#version 330 core\nlayout(location=0) in vec3 p; layout(location=1) in vec4 c;"
                   "layout(location=2) in vec2 t; uniform mat4 m; out vec4 vc; out vec2 vt;"
                   "void main(){ gl_Position = m * vec4(p, 1.0); vc = c; vt = t; }";
  const char* fs = "#version 330 core\nuniform sampler2D s; in vec4 vc; in vec2 vt; out vec4 o;"
                   "void main(){ o = texture(s, vt) * vc; }";
  raw.program = gl.CreateProgram();
  gl.AttachShader(raw.program, Compile(GL_VERTEX_SHADER, vs));
  gl.AttachShader(raw.program, Compile(GL_FRAGMENT_SHADER, fs));
  gl.LinkProgram(raw.program);
  raw.matrix = gl.GetUniformLocation(raw.program, "m");
  gl.GenVertexArrays(1, &raw.vao);
  gl.BindVertexArray(raw.vao);
  gl.GenBuffers(1, &raw.vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, raw.vbo);
  gl.GenBuffers(1, &raw.ibo);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, raw.ibo);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
  std::vector<uint32_t> indices;
  for (uint32_t q = 0; q < 20000; ++q) {
    for (uint32_t k : {0u, 2u, 3u, 0u, 1u, 2u}) indices.push_back(q * 4 + k);
  }
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  for (int n = 0; n < 50; ++n) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TextureSide, TextureSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                  TexturePixels(n).data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped as the renderer samples a sprite: repeated, the linear filter
    // would blend each quad's edges with the texture's opposite edge, a
    // picture other than the one the renderer draws.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    raw.textures.push_back(t);
  }
}

// One frame of the raw loop, from its states set to the picture presented.
void RawGlFrame(const std::vector<Sprite>& sprites, std::vector<Vertex>& vertices) {
  if (!raw.program) SetUpRawGl();
  gl.UseProgram(raw.program);
  // The vertices are in the same logical units as the renderer's, so the
  // shader maps them the same way: one matrix, logical screen to clip space.
  const float toClip[16] = {2.0f / Width, 0, 0, 0, 0, 2.0f / Height, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  gl.UniformMatrix4fv(raw.matrix, 1, GL_FALSE, toClip);
  gl.BindVertexArray(raw.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, raw.vbo);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindSampler(0, 0);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Viewport(0, 0, Width, Height);
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  vertices.resize(sprites.size() * 4);
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& s = sprites[i];
    Vertex* v = &vertices[i * 4];
    v[0] = Vertex{s.rect.x0, s.rect.y0, 0, s.colour, s.uv[0], s.uv[1]};
    v[1] = Vertex{s.rect.x1, s.rect.y0, 0, s.colour, s.uv[2], s.uv[1]};
    v[2] = Vertex{s.rect.x1, s.rect.y1, 0, s.colour, s.uv[2], s.uv[3]};
    v[3] = Vertex{s.rect.x0, s.rect.y1, 0, s.colour, s.uv[0], s.uv[3]};
  }
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                GL_STREAM_DRAW);
  size_t runStart = 0;
  for (size_t i = 1; i <= sprites.size(); ++i) {
    if (i < sprites.size() && sprites[i].texture == sprites[runStart].texture) continue;
    gl.BindTexture(GL_TEXTURE_2D, raw.textures[sprites[runStart].texture]);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - runStart) * 6), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(runStart * 6 * 4));
    runStart = i;
  }
  gl.Finish();
  SDL_GL_SwapWindow(GetMainWindow());
}

// The renderer and the raw loop draw frame by frame in turn, the first of
// each pair alternating, so that both meet every moment of the machine's
// load and of the rasteriser's threads alike: timed in cases of their own,
// a run of a few seconds moved the ratio between 0.89x and 1.02x.
void BM_RendererAndRawGlInTurn(benchmark::State& state) {
  const std::vector<Sprite> sprites = MakeSprites(Scenes[state.range(0)]);
  std::vector<Vertex> vertices;
  UseEngineContext();
  // Each side sets its own states before its frame, the other having used
  // the context since: the renderer as after a device reset.
  auto engineFrame = [&] {
    Renderer::instance->ResetStates();
    EngineFrame(sprites);
  };
  for (int i = 0; i < WarmUpFrames; ++i) {
    engineFrame();
    RawGlFrame(sprites, vertices);
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration engineWall{}, rawWall{};
  double engineCpu = 0, rawCpu = 0;
  bool engineFirst = true;
  auto timed = [](auto&& frame, Clock::duration& wall, double& cpu) {
    const double cpu0 = ThreadCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    frame();
    wall += Clock::now() - t0;
    cpu += ThreadCpuSeconds() - cpu0;
  };
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == engineFirst) {
        timed(engineFrame, engineWall, engineCpu);
      } else {
        timed([&] { RawGlFrame(sprites, vertices); }, rawWall, rawCpu);
      }
    }
    engineFirst = !engineFirst;
  }
  const double frames = static_cast<double>(state.iterations());
  auto perSecond = [frames](Clock::duration wall) {
    const double seconds = std::chrono::duration<double>(wall).count();
    return seconds > 0 ? frames / seconds : 0;
  };
  state.counters["engine_fps"] = perSecond(engineWall);
  state.counters["raw_fps"] = perSecond(rawWall);
  state.counters["engine_cpu_us"] = engineCpu / frames * 1e6;
  state.counters["raw_cpu_us"] = rawCpu / frames * 1e6;
}

// ---- The peer: SDL2's own renderer -----------------------------------------

// SDL's window, renderer and textures, made on first use and kept.
struct SdlSide {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> textures;
};
SdlSide sdlSide;

SDL_Renderer* SdlRenderer() {
  if (sdlSide.renderer) return sdlSide.renderer;
  sdlSide.window = SDL_CreateWindow("bench", 0, 0, Width, Height, SDL_WINDOW_SHOWN);
  sdlSide.renderer = sdlSide.window ? SDL_CreateRenderer(sdlSide.window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!sdlSide.renderer) return nullptr;
  for (int n = 0; n < 50; ++n) {
    SDL_Texture* t =
        SDL_CreateTexture(sdlSide.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, TextureSide, TextureSide);
    SDL_UpdateTexture(t, nullptr, TexturePixels(n).data(), TextureSide * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    sdlSide.textures.push_back(t);
  }
  return sdlSide.renderer;
}

void BM_SdlRenderer(benchmark::State& state) {
  const Scene& scene = Scenes[state.range(0)];
  const std::vector<Sprite> sprites = MakeSprites(scene);
  SDL_Renderer* sdl = SdlRenderer();
  if (!sdl) {
    state.SkipWithError("SDL renderer unavailable");
    return;
  }
  const std::vector<SDL_Texture*>& textures = sdlSide.textures;
  std::vector<SDL_Vertex> vertices(sprites.size() * 4);
  std::vector<int> indices;
  for (size_t q = 0; q < sprites.size(); ++q) {
    for (int k : {0, 2, 3, 0, 1, 2}) indices.push_back(static_cast<int>(q * 4) + k);
  }
  auto frame = [&]() {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Sprite& s = sprites[i];
      // SDL's screen is y down from the top-left corner.
      const float left = s.rect.x0 + Width / 2.0f, right = s.rect.x1 + Width / 2.0f;
      const float top = Height / 2.0f - s.rect.y0, bottom = Height / 2.0f - s.rect.y1;
      const SDL_Color c{255, 255, 255, 255};
      SDL_Vertex* v = &vertices[i * 4];
      v[0] = SDL_Vertex{{left, top}, c, {s.uv[0], s.uv[1]}};
      v[1] = SDL_Vertex{{right, top}, c, {s.uv[2], s.uv[1]}};
      v[2] = SDL_Vertex{{right, bottom}, c, {s.uv[2], s.uv[3]}};
      v[3] = SDL_Vertex{{left, bottom}, c, {s.uv[0], s.uv[3]}};
    }
    size_t runStart = 0;
    for (size_t i = 1; i <= sprites.size(); ++i) {
      if (i < sprites.size() && sprites[i].texture == sprites[runStart].texture) continue;
      SDL_RenderGeometry(sdl, textures[sprites[runStart].texture], &vertices[runStart * 4],
                         static_cast<int>((i - runStart) * 4), indices.data(), static_cast<int>((i - runStart) * 6));
      runStart = i;
    }
    SDL_RenderFlush(sdl);
    SDL_RenderPresent(sdl);
  };
  for (int i = 0; i < WarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
}

// ---- Texture upload: picture bytes to a texture ready to draw ---------------

constexpr int UploadSide = 1024;

std::vector<uint32_t> UploadPicture() {
  std::vector<uint32_t> pixels(static_cast<size_t>(UploadSide) * UploadSide);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  return pixels;
}

// Through the renderer and the device, as the texture manager makes every texture.
void BM_DeviceTextureUpload(benchmark::State& state) {
  UseEngineContext();
  const std::vector<uint32_t> pixels = UploadPicture();
  Texture t;
  t.textureWidth = t.imageWidth = UploadSide;
  t.textureHeight = t.imageHeight = UploadSide;
  t.flags = TextureFlag::HasAlpha;
  for (auto _ : state) {
    Renderer::instance->CreateTexture(&t, pixels.data());
    gl.Finish();
    Renderer::instance->ReleaseTexture(&t);
  }
}

// A bare glTexImage2D of the same pixels, with the filter set.
void BM_BareTexImage(benchmark::State& state) {
  UseEngineContext();
  const std::vector<uint32_t> pixels = UploadPicture();
  for (auto _ : state) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, UploadSide, UploadSide, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.Finish();
    gl.DeleteTextures(1, &t);
  }
}

bool StartEngine() {
  if (!std::getenv("DISPLAY")) {
    fprintf(stderr, "bench_render_batch: no display; run it under xvfb-run\n");
    return false;
  }
  if (!InitVideo() || !CreateMainWindow(Width, Height, false, false)) return false;
  ShowMainWindow();
  Renderer::Create();
  Renderer::instance->SetAspectMode(3);
  if (!Renderer::instance->Init(false)) return false;
  engineContext = SDL_GL_GetCurrentContext();
  engineTextures.resize(50);
  for (int n = 0; n < 50; ++n) {
    Texture& t = engineTextures[n];
    t.textureWidth = t.imageWidth = TextureSide;
    t.textureHeight = t.imageHeight = TextureSide;
    t.flags = TextureFlag::HasAlpha;
    Renderer::instance->CreateTexture(&t, TexturePixels(n).data());
  }
  return true;
}

std::vector<Comparison> Comparisons() {
  std::vector<Comparison> all;
  for (int i = 0; i < 2; ++i) {
    const std::string scene = Scenes[i].name, arg = "/" + std::to_string(i);
    const std::string inTurn = "BM_RendererAndRawGlInTurn" + arg;
    all.push_back(SameCase("drawing " + scene + ": frames/s against raw GL", inTurn, "engine_fps", "raw_fps", "",
                           0.95, true));
    all.push_back({"drawing " + scene + ": frames/s against SDL", "BM_Renderer" + arg, "BM_SdlRenderer" + arg, 1.0,
                   Measure::Rate});
    all.push_back(
        SameCase("drawing " + scene + ": main-thread CPU a frame", inTurn, "engine_cpu_us", "raw_cpu_us", "us", 1.1));
  }
  all.push_back(NoGoal("texture upload: a 1024 x 1024 picture through the device against glTexImage2D",
                       "BM_DeviceTextureUpload", "BM_BareTexImage", "textures are made behind loading screens"));
  return all;
}

}  // namespace

BENCHMARK(BM_Renderer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_RendererAndRawGlInTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DeviceTextureUpload)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_BareTexImage)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

int main(int argc, char** argv) {
  if (!StartEngine()) return 0;
  return RunComparisons(argc, argv, Comparisons());
}
