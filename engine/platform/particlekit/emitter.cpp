// The simulation and tessellation of one emitter.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/platform/particlekit/emitter_state.h"

namespace particlekit {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float ca = static_cast<float>((a >> shift) & 0xFF);
    float cb = static_cast<float>((b >> shift) & 0xFF);
    auto c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t));
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

uint32_t Premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  uint32_t r = ((argb >> 16) & 0xFF) * a / 255;
  uint32_t g = ((argb >> 8) & 0xFF) * a / 255;
  uint32_t b = (argb & 0xFF) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t ColorAt(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return 0xFFFFFFFF;
  if (t <= keys.front().time) return keys.front().argb;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return LerpColor(keys[i - 1].argb, keys[i].argb, f);
    }
  }
  return keys.back().argb;
}

// The blends that add the colour unweighted need it premultiplied by alpha,
// so that the keys' alpha still fades the particles.
bool AddsUnweighted(Blend blend) { return blend == Blend::Add || blend == Blend::Premultiplied; }

void SpawnOffset(EmitterState& s, float& dx, float& dy) {
  const EmitterDesc& d = s.desc;
  dx = dy = 0.0f;
  switch (d.shape) {
    case Shape::Point:
      break;
    case Shape::Line:
      dx = s.random.Between(-0.5f, 0.5f) * d.extentX;
      break;
    case Shape::Box:
      dx = s.random.Between(-0.5f, 0.5f) * d.extentX;
      dy = s.random.Between(-0.5f, 0.5f) * d.extentY;
      break;
    case Shape::Circle: {
      float r = d.extentX * std::sqrt(s.random.Unit());
      float a = s.random.Between(0.0f, 2.0f * std::numbers::pi_v<float>);
      dx = r * std::cos(a);
      dy = r * std::sin(a);
      break;
    }
  }
}

// A new particle born `age` seconds before the end of the current step.
void Spawn(EmitterState& s, float age) {
  if (s.particles.size() >= static_cast<size_t>(s.desc.maxParticles)) return;
  const EmitterDesc& d = s.desc;
  Particle p{};
  SpawnOffset(s, p.x, p.y);
  if (!d.follow) {
    p.x += s.x;
    p.y += s.y;
  }
  float angle = (d.direction + s.random.Between(-d.spread, d.spread)) * kDegrees;
  float speed = s.random.Between(d.speed.min, d.speed.max);
  p.vx = std::cos(angle) * speed;
  p.vy = std::sin(angle) * speed;
  p.life = s.random.Between(d.life.min, d.life.max);
  p.size = s.random.Between(d.size.min, d.size.max);
  p.angle = s.random.Between(d.rotation.min, d.rotation.max) * kDegrees;
  p.spin = s.random.Between(d.spin.min, d.spin.max) * kDegrees;
  int frames = d.frameColumns * d.frameRows;
  p.frame = static_cast<uint16_t>(frames > 1 ? s.random.Next() % static_cast<uint32_t>(frames) : 0);
  p.x += p.vx * age;
  p.y += p.vy * age;
  p.age = age;
  s.particles.push_back(p);
}

// The gravity is read into locals: the particles' stores could otherwise be
// taken to change it, and it would be read again for every particle. Without
// drag the damping is 1, whose products are the values themselves.
template <bool kDrag>
void AdvanceWith(EmitterState& s, float h, float damping) {
  const float gravityX = s.desc.gravityX * h;
  const float gravityY = s.desc.gravityY * h;
  Particle* particles = s.particles.data();
  const size_t count = s.particles.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    Particle p = particles[i];
    p.age += h;
    if (p.age >= p.life) continue;
    p.vx = p.vx + gravityX;
    p.vy = p.vy + gravityY;
    if constexpr (kDrag) {
      p.vx *= damping;
      p.vy *= damping;
    }
    p.x += p.vx * h;
    p.y += p.vy * h;
    p.angle += p.spin * h;
    particles[kept++] = p;  // stable, so older particles stay underneath
  }
  s.particles.resize(kept);
}

void Advance(EmitterState& s, float h) {
  const float damping = std::max(0.0f, 1.0f - s.desc.drag * h);
  if (damping == 1.0f) {
    AdvanceWith<false>(s, h, damping);
  } else {
    AdvanceWith<true>(s, h, damping);
  }
}

bool EmissionOver(const EmitterState& s) {
  return s.desc.duration > 0.0f && s.clock >= s.desc.delay + s.desc.duration;
}

// Spawns what the step [clock, clock + h) owes.
void Emit(EmitterState& s, float h) {
  const EmitterDesc& d = s.desc;
  float start = std::max(s.clock, d.delay);
  float end = s.clock + h;
  if (d.duration > 0.0f) end = std::min(end, d.delay + d.duration);
  if (end <= start) return;
  if (!s.burstDone) {
    s.burstDone = true;
    int burst = static_cast<int>(std::lround(static_cast<float>(d.burst) * s.factor));
    for (int i = 0; i < burst; ++i) Spawn(s, s.clock + h - start);
  }
  s.spawnDebt += d.rate * s.factor * (end - start);
  int count = static_cast<int>(s.spawnDebt + 1e-4f);  // sums of steps fall just short
  s.spawnDebt -= static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    float born = start + (end - start) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    Spawn(s, s.clock + h - born);
  }
}

void Step(EmitterState& s, float h, bool emitting) {
  Advance(s, h);
  if (emitting && s.switchOn && !EmissionOver(s)) Emit(s, h);
  s.clock += h;
}

// What every quad of one emitter's draw shares, worked out once per draw.
// The transform and the colours are copied here: the vertices are written
// through a byte pointer, which could point anywhere, so values read from
// the emitter would be read again after every store.
struct QuadConstants {
  float m[12];
  float followX, followY, z;
  float sizeGrowth;  // end size factor - 1
  int frames, columns;
  bool animated;
  bool singleFrame;  // the whole texture: no sheet arithmetic per particle
  float frameRate;
  float du, dv;
  float centreZ;  // z after the transform, the same for every particle
  const uint32_t* colors;
};

// What the transform does to the particles' axes, from the cheapest case.
enum class Axes {
  FlippedY,  // y negated, nothing else: the transform that turns kit space into y up
  Diagonal,  // only scales and moves: no mixing of axes
  Mixed,
};

Axes AxesOf(const float* m) {
  if (m[1] != 0 || m[2] != 0 || m[4] != 0 || m[6] != 0 || m[8] != 0 || m[9] != 0) return Axes::Mixed;
  // Moves of +0 exactly: adding -0 would keep a -0 that adding +0 turns to +0.
  const bool unmoved = std::bit_cast<uint32_t>(m[3]) == 0 && std::bit_cast<uint32_t>(m[7]) == 0;
  return m[0] == 1.0f && m[5] == -1.0f && unmoved ? Axes::FlippedY : Axes::Diagonal;
}

QuadConstants ConstantsOf(const EmitterState& s) {
  const EmitterDesc& d = s.desc;
  QuadConstants k{};
  std::copy(s.matrix, s.matrix + 12, k.m);
  k.followX = d.follow ? s.x : 0.0f;
  k.followY = d.follow ? s.y : 0.0f;
  k.z = s.z;
  k.sizeGrowth = d.sizeEnd - 1.0f;
  k.columns = d.frameColumns;
  k.frames = d.frameColumns * d.frameRows;
  k.animated = d.frameRate > 0.0f && k.frames > 1;
  k.singleFrame = d.frameColumns == 1 && d.frameRows == 1;
  k.frameRate = d.frameRate;
  k.du = 1.0f / static_cast<float>(d.frameColumns);
  k.dv = 1.0f / static_cast<float>(d.frameRows);
  k.centreZ = k.m[10] * s.z + k.m[11];
  k.colors = s.colors.data();
  return k;
}

// One vertex in the QuadVertex layout, field by field: stores straight to
// out, never a whole vertex built on the stack and copied (whose wide loads
// of narrow stores stall).
void PutVertex(uint8_t* out, float x, float y, float z, uint32_t color, float u, float v) {
  static_assert(sizeof(QuadVertex) == 24);
  std::memcpy(out, &x, 4);
  std::memcpy(out + 4, &y, 4);
  std::memcpy(out + 8, &z, 4);
  std::memcpy(out + 12, &color, 4);
  std::memcpy(out + 16, &u, 4);
  std::memcpy(out + 20, &v, 4);
}

// The particle's centre and its two half axes go through the transform
// once; the four corners are sums of them. Written with memcpy: out is raw
// memory in the vertex layout. cosine and sine are of the particle's angle.
// A diagonal transform leaves the axes without z, so its zeros are constants;
// flipping y, its products with 1 and -1 are the values themselves, negated
// or not, and its moves +0 (which still turn a -0 into +0).
template <Axes kAxes, bool kSheet>
void WriteQuad(const QuadConstants& k, const Particle& p, float cosine, float sine, uint8_t* out) {
  const float* m = k.m;
  const float t = p.age / p.life;
  const float half = 0.5f * p.size * (1.0f + k.sizeGrowth * t);
  const float cx = p.x + k.followX;
  const float cy = p.y + k.followY;
  const float c = cosine * half;
  const float sn = sine * half;
  // Centre, the particle's x axis (c, sn) and its y axis (-sn, c), transformed.
  float centre[3], ax[3], ay[3];
  if constexpr (kAxes == Axes::FlippedY) {
    centre[0] = cx + 0.0f, centre[1] = -cy + 0.0f, centre[2] = k.centreZ;
    ax[0] = c, ax[1] = -sn, ax[2] = 0.0f;
    ay[0] = -sn, ay[1] = -c, ay[2] = 0.0f;
  } else if constexpr (kAxes == Axes::Diagonal) {
    centre[0] = m[0] * cx + m[3], centre[1] = m[5] * cy + m[7], centre[2] = k.centreZ;
    ax[0] = m[0] * c, ax[1] = m[5] * sn, ax[2] = 0.0f;
    ay[0] = -m[0] * sn, ay[1] = m[5] * c, ay[2] = 0.0f;
  } else {
    centre[0] = m[0] * cx + m[1] * cy + m[2] * k.z + m[3];
    centre[1] = m[4] * cx + m[5] * cy + m[6] * k.z + m[7];
    centre[2] = m[8] * cx + m[9] * cy + m[10] * k.z + m[11];
    ax[0] = m[0] * c + m[1] * sn, ax[1] = m[4] * c + m[5] * sn, ax[2] = m[8] * c + m[9] * sn;
    ay[0] = -m[0] * sn + m[1] * c, ay[1] = -m[4] * sn + m[5] * c, ay[2] = -m[8] * sn + m[9] * c;
  }
  const int index = std::min(static_cast<int>(t * kColorTableSize), kColorTableSize - 1);
  const uint32_t color = k.colors[index];
  float u0 = 0.0f, v0 = 0.0f;
  if constexpr (kSheet) {
    const int frame = k.animated ? static_cast<int>(p.age * k.frameRate) % k.frames : p.frame;
    u0 = static_cast<float>(frame % k.columns) * k.du;
    v0 = static_cast<float>(frame / k.columns) * k.dv;
  }
  // The whole texture runs from 0 to 1, as 0 + 1 / 1 would.
  const float u1 = kSheet ? u0 + k.du : 1.0f, v1 = kSheet ? v0 + k.dv : 1.0f;
  // Top-left, top-right, bottom-right, bottom-left in kit space (y down).
  PutVertex(out, centre[0] - ax[0] - ay[0], centre[1] - ax[1] - ay[1], centre[2] - ax[2] - ay[2], color, u0, v0);
  PutVertex(out + 24, centre[0] + ax[0] - ay[0], centre[1] + ax[1] - ay[1], centre[2] + ax[2] - ay[2], color, u1,
            v0);
  PutVertex(out + 48, centre[0] + ax[0] + ay[0], centre[1] + ax[1] + ay[1], centre[2] + ax[2] + ay[2], color, u1,
            v1);
  PutVertex(out + 72, centre[0] - ax[0] + ay[0], centre[1] - ax[1] + ay[1], centre[2] - ax[2] + ay[2], color, u0,
            v1);
}

// Writes quads [first, first + count) of the live particles to out. The
// angles' cosines and sines come first, a block at a time: a call inside the
// writing loop would make it save and reload every value it holds there.
template <Axes kAxes, bool kSheet>
void WriteQuadsWith(const QuadConstants& k, const Particle* particles, size_t count, uint8_t* out) {
  constexpr size_t kQuadBytes = sizeof(QuadVertex) * kVerticesPerQuad;
  constexpr size_t kBlock = 64;
  float cosines[kBlock], sines[kBlock];
  for (size_t done = 0; done < count; done += kBlock) {
    const Particle* block = particles + done;
    const size_t n = std::min(kBlock, count - done);
    for (size_t i = 0; i < n; ++i) {
      cosines[i] = std::cos(block[i].angle);
      sines[i] = std::sin(block[i].angle);
    }
    for (size_t i = 0; i < n; ++i) {
      WriteQuad<kAxes, kSheet>(k, block[i], cosines[i], sines[i], out + (done + i) * kQuadBytes);
    }
  }
}

template <Axes kAxes>
void WriteQuadsOf(const QuadConstants& k, const Particle* particles, size_t count, uint8_t* out) {
  if (k.singleFrame) {
    WriteQuadsWith<kAxes, false>(k, particles, count, out);
  } else {
    WriteQuadsWith<kAxes, true>(k, particles, count, out);
  }
}

void WriteQuads(const EmitterState& s, size_t first, size_t count, uint8_t* out) {
  const QuadConstants k = ConstantsOf(s);
  const Particle* particles = s.particles.data() + first;
  switch (AxesOf(k.m)) {
    case Axes::FlippedY:
      return WriteQuadsOf<Axes::FlippedY>(k, particles, count, out);
    case Axes::Diagonal:
      return WriteQuadsOf<Axes::Diagonal>(k, particles, count, out);
    case Axes::Mixed:
      return WriteQuadsOf<Axes::Mixed>(k, particles, count, out);
  }
}

void BlendFactors(Blend blend, int& source, int& destination) {
  switch (blend) {
    case Blend::Alpha:
      source = kFactorSourceAlpha, destination = kFactorInverseSourceAlpha;
      break;
    case Blend::Additive:
      source = kFactorSourceAlpha, destination = kFactorOne;
      break;
    case Blend::Add:
      source = kFactorOne, destination = kFactorOne;
      break;
    case Blend::Premultiplied:
      source = kFactorOne, destination = kFactorInverseSourceAlpha;
      break;
  }
}

}  // namespace

void BuildColorTable(EmitterState& state) {
  bool premultiply = AddsUnweighted(state.desc.blend);
  for (int i = 0; i < kColorTableSize; ++i) {
    float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(kColorTableSize);
    uint32_t argb = ColorAt(state.desc.colors, t);
    state.colors[static_cast<size_t>(i)] = premultiply ? Premultiply(argb) : argb;
  }
}

Emitter::Emitter(std::unique_ptr<EmitterState> state) : state_(std::move(state)) {}

Emitter::~Emitter() { delete state_->vertices; }

void Emitter::SetTransform(const float matrix[12]) { std::copy(matrix, matrix + 12, state_->matrix); }

void Emitter::Prepare(float, float) {}

void Emitter::Move(float, float dt, float x, float y, float z, bool emitting) {
  EmitterState& s = *state_;
  if (!s.placed) {
    s.x = x, s.y = y, s.z = z;
    s.placed = true;
  }
  if (!(dt > 0.0f)) {
    s.x = x, s.y = y, s.z = z;
    return;
  }
  float fromX = s.x, fromY = s.y;
  int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep - 1e-4f)));
  float h = dt / static_cast<float>(steps);
  for (int i = 1; i <= steps; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(steps);
    s.x = fromX + (x - fromX) * f;
    s.y = fromY + (y - fromY) * f;
    Step(s, h, emitting);
  }
  s.x = x, s.y = y, s.z = z;
}

void Emitter::Render() {
  EmitterState& s = *state_;
  if (s.particles.empty() || !s.device) return;
  int source = 0, destination = 0;
  BlendFactors(s.desc.blend, source, destination);
  s.device->SetBlendFactors(source, destination);
  s.device->SetTexture(s.texture ? s.texture->texture : nullptr);
  // Straight into the device's own vertices where it offers them.
  size_t done = 0;
  while (done < s.particles.size()) {
    uint32_t granted = 0;
    void* room = s.device->BeginQuads(static_cast<uint32_t>(s.particles.size() - done), &granted);
    if (!room || granted == 0) break;
    granted = std::min(granted, static_cast<uint32_t>(s.particles.size() - done));
    WriteQuads(s, done, granted, static_cast<uint8_t*>(room));
    s.device->EndQuads(granted);
    done += granted;
  }
  if (done > 0 || !s.vertices) return;
  WriteQuads(s, 0, s.particles.size(), static_cast<uint8_t*>(s.vertices->GetData()));
  s.device->DrawQuads(s.vertices, 0, static_cast<uint32_t>(s.particles.size()));
}

bool Emitter::IsEmitting() const { return state_->switchOn && !EmissionOver(*state_); }
bool Emitter::HasParticles() const { return !state_->particles.empty(); }
int Emitter::ParticleCount() const { return static_cast<int>(state_->particles.size()); }
void Emitter::SetFactor(float factor) { state_->factor = std::isfinite(factor) ? std::max(0.0f, factor) : 1.0f; }

void Emitter::SetEmitting(bool on) {
  if (!on) state_->switchOn = false;
}

}  // namespace particlekit
