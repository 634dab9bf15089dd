// The control list's two hot paths against plain loops over the same data:
//   - HandleInput per pointer move over 200 buttons-like controls, against a
//     top-down RectContains walk over the same 200 rects (goal: within 1.5x);
//   - UpdateAll + DrawAll of 200 mixed controls per frame (pictures, tiled
//     frames, bars and round timers), against a loop that draws the same
//     quads straight through the renderer (goal: within 1.3x).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/platform/null/recording_device.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "gui/gui_control_list.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_tile_pic.h"

namespace {

constexpr int kControls = 200;
constexpr int kPointerSteps = 997;  // pointer positions, cycled
constexpr float kFrameMs = 1000.0f / 60.0f;

// The renderer over a device that draws nothing, the texture services, and
// an App for the pointer.
struct Scene {
  Scene() {
    SetGraphicsDeviceFactory(MakeQuietDevice);
    Renderer::Create();
    Renderer::instance->SetAspectMode(2);
    Renderer::instance->Init(false);
    TextureManager::Create();
    SpriteAtlas::Create();
    App::Create();
    std::vector<uint8_t> pixels(96 * 96 * 4, 0xFF);
    TextureManager::instance->CreateFromPixels("sheet", 96, 96, 1, 0, pixels.data());
    sheet = SpriteAtlas::instance->GetSprite("sheet");
  }
  ~Scene() {
    App::Destroy();
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(nullptr);
  }
  RecordingDevice* Device() const { return static_cast<RecordingDevice*>(Renderer::instance->GetGraphicsDevice()); }
  Sprite* sheet = nullptr;
};

// Takes the pointer and reports hover, as a button does.
class Target : public GUIControl {
 public:
  explicit Target(const Rect& r) {
    rect = r;
    enabled = true;
  }
  void SetHover(bool h) override { hover = h; }
  bool hover = false;
};

// 200 rects of 56 x 28 on a 20 x 10 grid over the 1280 x 768 screen, with gaps.
Rect GridRect(int i) {
  const float x = -640.0f + static_cast<float>(i % 20) * 64.0f + 4.0f;
  const float y = -384.0f + static_cast<float>(i / 20) * 76.8f + 24.0f;
  return Rect(x, y, x + 56.0f, y + 28.0f);
}

std::vector<Point> PointerPath() {
  std::vector<Point> path;
  uint32_t s = 12345;
  for (int i = 0; i < kPointerSteps; ++i) {
    s = s * 1103515245u + 12345u;
    const float x = static_cast<float>((s >> 8) % 1280) - 640.0f;
    s = s * 1103515245u + 12345u;
    const float y = static_cast<float>((s >> 8) % 768) - 384.0f;
    path.push_back(Point{x, y});
  }
  return path;
}

void HandleInputPerMove(benchmark::State& state) {
  Scene scene;
  GUIControlList list;
  for (int i = 0; i < kControls; ++i) list.Add(new Target(GridRect(i)));
  const std::vector<Point> path = PointerPath();
  size_t step = 0;
  int acted = 0;
  for (auto _ : state) {
    const Point& p = path[step];
    step = step + 1 == path.size() ? 0 : step + 1;
    App::instance->mouseX = p.x;
    App::instance->mouseY = p.y;
    acted += list.HandleInput(InputMouseMove, 0);
    benchmark::DoNotOptimize(list.hovered);
  }
  benchmark::DoNotOptimize(acted);
}

void PlainRectWalk(benchmark::State& state) {
  std::vector<Rect> rects;
  for (int i = 0; i < kControls; ++i) rects.push_back(GridRect(i));
  const std::vector<Point> path = PointerPath();
  size_t step = 0;
  for (auto _ : state) {
    const Point& p = path[step];
    step = step + 1 == path.size() ? 0 : step + 1;
    int hit = -1;
    for (int i = kControls - 1; i >= 0; --i) {
      if (RectContains(rects[static_cast<size_t>(i)], p)) {
        hit = i;
        break;
      }
    }
    benchmark::DoNotOptimize(hit);
  }
}

// 50 each of pictures, stretched frames, plain bars and round timers.
void AddMixedControls(GUIControlList& list, Sprite* sheet) {
  for (int i = 0; i < kControls; ++i) {
    const Rect r = GridRect(i);
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    switch (i % 4) {
      case 0: list.Add(new GUIPic(0, r.x0, r.y1, w, -h, sheet)); break;
      case 1: list.Add(new GUITilePic(0, r.x0, r.y0, w, h, 0, sheet)); break;
      case 2: {
        auto* bar = new GUIProgressBar(0, r.x0, r.y1, w, -h, sheet, false, false);
        bar->Start(1000000, 0, 1);
        list.Add(bar);
        break;
      }
      default: {
        auto* round = new GUIRoundProgress(0, r.x0, r.y1, w, -h, sheet, false);
        round->Start(1000000, 1);
        list.Add(round);
        break;
      }
    }
  }
}

struct PlainQuad {
  Rect pos, uv;
  uint32_t colour;
};

void UpdateAndDrawAll(benchmark::State& state) {
  Scene scene;
  GUIControlList list;
  AddMixedControls(list, scene.sheet);
  Renderer* renderer = Renderer::instance;
  for (auto _ : state) {
    list.UpdateAll(kFrameMs);
    list.DrawAll();
    renderer->Flush();
  }
}

void StraightThroughTheRenderer(benchmark::State& state) {
  Scene scene;
  // The quads the controls draw, recorded once.
  GUIControlList list;
  AddMixedControls(list, scene.sheet);
  RecordingDevice* device = scene.Device();
  device->keepLog = true;
  list.UpdateAll(kFrameMs);
  list.DrawAll();
  Renderer::instance->Flush();
  device->keepLog = false;
  std::vector<PlainQuad> quads;
  for (const RecordingDevice::Draw& d : device->draws) {
    for (size_t i = 0; i + 4 <= d.vertices.size(); i += 4) {
      const Vertex* v = &d.vertices[i];
      quads.push_back({Rect(v[0].x, v[0].y, v[2].x, v[2].y), Rect(v[0].u, v[0].v, v[2].u, v[2].v), v[0].colour});
    }
  }
  device->ClearLog();
  Renderer* renderer = Renderer::instance;
  for (auto _ : state) {
    renderer->SetTexture(scene.sheet->texture);
    for (const PlainQuad& q : quads) renderer->DrawQuad(q.pos, q.uv, q.colour);
    renderer->Flush();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}

BENCHMARK(HandleInputPerMove);
BENCHMARK(PlainRectWalk);
BENCHMARK(UpdateAndDrawAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(StraightThroughTheRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(argc, argv,
                        {{"GUI: a pointer move over 200 controls against a plain walk of their rects",
                          "HandleInputPerMove", "PlainRectWalk", 1.5},
                         {"GUI: a frame of 200 controls (update and draw) against their quads drawn straight",
                          "UpdateAndDrawAll", "StraightThroughTheRenderer", 1.3}});
}
