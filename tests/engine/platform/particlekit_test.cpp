/*
 * Tests the particle kit from text to drawn quads. ParseEffect turns section-and-key text into an
 * EffectDesc, with clamps, defaults and notes for doubtful values. A Library then loads that text
 * through a TextFile into a File, which makes the textures on a capture device and creates
 * emitters. Each emitter is stepped with Move and drawn with Render. The capture devices record
 * what reaches them: texture sizes, loaded names, blend factors, the bound texture and every quad
 * vertex. The fixture always runs Init, SeedEmitters, Load and CreateTextures in that order before
 * any emitter is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/particlekit/builtin_textures.h"
#include "engine/platform/particlekit/particle_kit.h"
#include "support/particle_capture.h"

using namespace particlekit;

namespace {

// Expects the parse to succeed and prints the parser's message if it fails. The message can still
// be non-empty on success, because notes about doubtful values are handed back through the
// optional pointer.
EffectDesc Parse(const std::string& text, std::string* message = nullptr) {
  EffectDesc desc;
  std::string m;
  EXPECT_TRUE(ParseEffect(text.data(), text.size(), desc, m)) << m;
  if (message) *message = m;
  return desc;
}

// Sets every key the parser reads. Text after ';' is skipped even at the end of a value line.
// "spin = 90, -90" is a reversed range, so ReadsEveryKey expects the stored minimum to be -90.
const char* kSnow = R"(; falling flakes
[effect]
version = 1

[emitter]
name = flakes            ; unique in the file
texture = flake
texture_size = 64
blend = additive
duration = 2.5
delay = 0.5
rate = 60
burst = 12
max_particles = 600
shape = box
extent = 1500, 20
life = 6, 9
speed = 40, 70
direction = 90
spread = 15
gravity = 0, 8
drag = 0.5
size = 6, 10
size_end = 0.5
rotation = 0, 360
spin = 90, -90
color_times = 0, 0.1, 0.85, 1
colors = 00FFFFFF FFFFFFFF FFFFFFFF 00FFFFFF
follow = 1
frames = 2, 2, 8
)";

// Owns the device, the library and the loaded file. Members are destroyed in reverse order, so the
// file goes before the library and the device it was built on. Swapping Device for
// DirectCaptureDevice records vertices that are written straight into the device instead.
template <typename Device = CaptureDevice>
struct KitOn {
  Device device;
  Library library;
  std::unique_ptr<File> file;
  // The fixed default seed makes every Kit produce the same random particles. Textures are only
  // created if the load succeeded, and a failed load still reports the library's last message.
  explicit KitOn(const std::string& text, uint32_t seed = 7) {
    library.Init(&device);
    library.SeedEmitters(seed);
    TextFile io(text);
    file.reset(library.Load(&io));
    EXPECT_TRUE(file) << library.LastMessage();
    if (file) file->CreateTextures();
  }
  // The caller owns the emitter that CreateEmitter returns. An index the file lacks gives a null
  // pointer.
  std::unique_ptr<Emitter> Make(int index = 0) { return std::unique_ptr<Emitter>(file->CreateEmitter(index)); }
};
using Kit = KitOn<>;

// Builds a minimal valid file with one emitter named e, so the given keys are the only emitter
// settings.
std::string OneEmitter(const std::string& keys) { return "[effect]\nversion = 1\n[emitter]\nname = e\n" + keys; }

// Steps the emitter frames times by dt, holding it at (x, y) with z 0 and emission on.
void Advance(Emitter& e, int frames, float dt, float x = 0, float y = 0) {
  for (int i = 0; i < frames; ++i) e.Move(0, dt, x, y, 0, true);
}

}  // namespace

TEST(EffectParser, ReadsEveryKey) {
  EffectDesc desc = Parse(kSnow);
  ASSERT_EQ(desc.emitters.size(), 1u);
  const EmitterDesc& e = desc.emitters[0];
  EXPECT_EQ(e.name, "flakes");
  EXPECT_EQ(e.texture, "flake");
  EXPECT_EQ(e.textureSize, 64);
  EXPECT_EQ(e.blend, Blend::Additive);
  EXPECT_FLOAT_EQ(e.duration, 2.5f);
  EXPECT_FLOAT_EQ(e.delay, 0.5f);
  EXPECT_FLOAT_EQ(e.rate, 60);
  EXPECT_EQ(e.burst, 12);
  EXPECT_EQ(e.maxParticles, 600);
  EXPECT_EQ(e.shape, Shape::Box);
  EXPECT_FLOAT_EQ(e.extentX, 1500);
  EXPECT_FLOAT_EQ(e.extentY, 20);
  EXPECT_FLOAT_EQ(e.life.min, 6);
  EXPECT_FLOAT_EQ(e.life.max, 9);
  EXPECT_FLOAT_EQ(e.speed.max, 70);
  EXPECT_FLOAT_EQ(e.direction, 90);
  EXPECT_FLOAT_EQ(e.spread, 15);
  EXPECT_FLOAT_EQ(e.gravityY, 8);
  EXPECT_FLOAT_EQ(e.drag, 0.5f);
  EXPECT_FLOAT_EQ(e.size.min, 6);
  EXPECT_FLOAT_EQ(e.sizeEnd, 0.5f);
  EXPECT_FLOAT_EQ(e.rotation.max, 360);
  EXPECT_FLOAT_EQ(e.spin.min, -90);  // a reversed range is put in order
  ASSERT_EQ(e.colors.size(), 4u);
  EXPECT_FLOAT_EQ(e.colors[1].time, 0.1f);
  EXPECT_EQ(e.colors[1].argb, 0xFFFFFFFFu);
  EXPECT_EQ(e.colors[3].argb, 0x00FFFFFFu);
  EXPECT_TRUE(e.follow);
  EXPECT_EQ(e.frameColumns, 2);
  EXPECT_EQ(e.frameRows, 2);
  EXPECT_FLOAT_EQ(e.frameRate, 8);
}

TEST(EffectParser, DefaultsClampsAndDoubtfulValues) {
  struct Case {
    const char* keys;
    bool noted;  // a message names the doubtful value
    void (*check)(const EmitterDesc&);
  };
  // A repeated key keeps its first value without a note. An unknown key is passed over silently. A
  // value that can't be read, or an unknown name, falls back to the default and is noted.
  const Case cases[] = {
      {"", false, [](const EmitterDesc& e) {
         // Compares against a default-constructed EmitterDesc. With no keys, the duration is 0 and
         // there are two colour keys.
         EmitterDesc d;
         EXPECT_EQ(e.texture, d.texture);
         EXPECT_FLOAT_EQ(e.rate, d.rate);
         EXPECT_EQ(e.maxParticles, d.maxParticles);
         EXPECT_FLOAT_EQ(e.duration, 0);
         EXPECT_EQ(e.colors.size(), 2u);
       }},
      {"max_particles = 100000\nrate = 9000\nlife = 0, 500", true, [](const EmitterDesc& e) {
         // Each value over its limit is cut to the kMax constant, and a life minimum of 0 is
         // raised to 0.01.
         EXPECT_EQ(e.maxParticles, kMaxParticles);
         EXPECT_FLOAT_EQ(e.rate, kMaxRate);
         EXPECT_FLOAT_EQ(e.life.min, 0.01f);
         EXPECT_FLOAT_EQ(e.life.max, kMaxLife);
       }},
      {"rate = lots", true, [](const EmitterDesc& e) { EXPECT_FLOAT_EQ(e.rate, EmitterDesc().rate); }},
      {"rate = nan\nsize = inf", true, [](const EmitterDesc& e) { EXPECT_FLOAT_EQ(e.size.min, 16); }},
      {"blend = glow", true, [](const EmitterDesc& e) { EXPECT_EQ(e.blend, Blend::Alpha); }},
      {"shape = blob", true, [](const EmitterDesc& e) { EXPECT_EQ(e.shape, Shape::Point); }},
      {"colors = 0xFF00FF00", true, [](const EmitterDesc& e) { EXPECT_EQ(e.colors[0].argb, 0xFFFFFFFFu); }},
      {"rate = 5\nrate = 6", false, [](const EmitterDesc& e) { EXPECT_FLOAT_EQ(e.rate, 5); }},
      {"colors = FF0000FF FF00FF00 FFFF0000", false, [](const EmitterDesc& e) {
         ASSERT_EQ(e.colors.size(), 3u);  // no times: spaced evenly
         EXPECT_FLOAT_EQ(e.colors[1].time, 0.5f);
       }},
      {"color_times = 0, 0.8, 0.2\ncolors = 1 2 3", false, [](const EmitterDesc& e) {
         EXPECT_FLOAT_EQ(e.colors[2].time, 0.8f);  // never backwards
       }},
      {"color_times = 0, 1\ncolors = 1 2 3", true, [](const EmitterDesc& e) { EXPECT_EQ(e.colors.size(), 3u); }},
      {"texture = cloud", true, [](const EmitterDesc& e) { EXPECT_EQ(e.texture, "cloud"); }},
      {"speed = 1, 2, 3", true, [](const EmitterDesc& e) { EXPECT_FLOAT_EQ(e.speed.max, 50); }},
      {"extent = 30", false, [](const EmitterDesc& e) { EXPECT_FLOAT_EQ(e.extentY, 30); }},
      {"frames = 40, 0", true, [](const EmitterDesc& e) {
         // Forty columns are cut to 16, and zero rows become 1.
         EXPECT_EQ(e.frameColumns, 16);
         EXPECT_EQ(e.frameRows, 1);
       }},
      {"unknown_key = 5\nfollow = 1", false, [](const EmitterDesc& e) { EXPECT_TRUE(e.follow); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string message;
    EffectDesc desc = Parse(OneEmitter(c.keys), &message);
    ASSERT_EQ(desc.emitters.size(), 1u);
    c.check(desc.emitters[0]);
    // The note must appear exactly when the case expects one, so a clean value that produces a
    // message fails as well.
    EXPECT_EQ(!message.empty(), c.noted) << message;
  }
}

TEST(EffectParser, RefusesWhatIsNoEffectFile) {
  std::string many = "[effect]\n";
  // Builds one emitter section more than kMaxEmittersPerFile allows.
  for (int i = 0; i <= kMaxEmittersPerFile; ++i) many += "[emitter]\n";
  // Refused inputs, in order: empty text, a key before [effect], no [effect] at all, version 2, a
  // version that isn't a number, two [effect] sections, two emitters with the same name, and too
  // many emitters.
  const char* bad[] = {
      "",
      "rate = 5\n[effect]\n",
      "[emitter]\nname = a\n",
      "[effect]\nversion = 2\n",
      "[effect]\nversion = one\n",
      "[effect]\n[effect]\n",
      "[effect]\n[emitter]\nname = a\n[emitter]\nname = a\n",
      many.c_str(),
  };
  for (const char* text : bad) {
    EffectDesc desc;
    std::string message;
    EXPECT_FALSE(ParseEffect(text, std::strlen(text), desc, message)) << text;
    // Every refusal must explain itself in the message.
    EXPECT_FALSE(message.empty()) << text;
  }
  EffectDesc desc;
  std::string message;
  // A null text pointer is refused even when a non-zero length is given.
  EXPECT_FALSE(ParseEffect(nullptr, 5, desc, message));
  // Emitters without a name are numbered; an empty effect is still an effect.
  desc = Parse("[effect]\n[emitter]\n[emitter]\n");
  // Unnamed emitters are numbered by their position, counting from 1.
  EXPECT_EQ(desc.emitters[1].name, "emitter2");
  EXPECT_TRUE(Parse("[effect]\nversion = 1\n").emitters.empty());
}

TEST(ParticleKit, LoadsFilesAndRefusesBadOnes) {
  // Three emitters: the snow flakes plus two that set only their name and an add blend.
  Kit kit(std::string(kSnow) + "[emitter]\nname = glow\nblend = add\n[emitter]\nname = g2\nblend = add\n");
  ASSERT_EQ(kit.file->EmitterCount(), 3);
  EXPECT_EQ(kit.file->EmitterName(1), "glow");
  // An index past the end gives an empty name rather than a null emitter.
  EXPECT_EQ(kit.file->EmitterName(9), "");
  EXPECT_EQ(kit.file->CreateEmitter("nope"), nullptr);
  EXPECT_EQ(kit.file->CreateEmitter(-1), nullptr);
  std::unique_ptr<Emitter> byName(kit.file->CreateEmitter("glow"));
  EXPECT_TRUE(byName);
  // One texture per distinct texture: the two "add" emitters share theirs.
  EXPECT_EQ(kit.device.textureSizes, (std::vector<int>{64, 32}));
  kit.file->DestroyTextures();
  // DestroyTextures frees exactly the two textures that were made.
  EXPECT_EQ(kit.device.destroyed.size(), 2u);

  TextFile bad("[emitter]\n");
  // Without [effect] the load fails, and the library's message names the missing section.
  EXPECT_EQ(kit.library.Load(&bad), nullptr);
  EXPECT_NE(kit.library.LastMessage().find("[effect]"), std::string::npos);
}

TEST(ParticleKit, TextureByNameFallsBackToABuiltIn) {
  // The "file:" prefix asks the device to load a texture by name. The device records the name
  // without the prefix.
  Kit kit(OneEmitter("texture = file:fx_leaf\n"));
  EXPECT_EQ(kit.device.loaded, (std::vector<std::string>{"fx_leaf"}));
  EXPECT_EQ(kit.device.textureSizes.size(), 1u);  // the program had none: soft_dot
}

TEST(ParticleKit, SameSeedSameParticles) {
  const std::string text = OneEmitter("rate = 200\nspeed = 10, 90\nspread = 180\nlife = 0.5, 2\nsize = 2, 9\nspin = -90, 90\n");
  // Each run builds a fresh Kit with the given seed, moves the emitter 10 units per frame over 30
  // frames, renders once and returns the captured quads.
  auto frame = [&](uint32_t seed) {
    Kit kit(text, seed);
    auto e = kit.Make();
    for (int i = 0; i < 30; ++i) e->Move(0, 0.016f, 10.0f * static_cast<float>(i), 5, 0, true);
    e->Render();
    return kit.device.quads;
  };
  std::vector<QuadVertex> a = frame(3), b = frame(3), c = frame(4);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  // Equal seeds must give byte-identical vertices.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(QuadVertex)), 0);
  // A different seed must change either the quad count or the bytes.
  EXPECT_FALSE(a.size() == c.size() && std::memcmp(a.data(), c.data(), a.size() * sizeof(QuadVertex)) == 0);
}

TEST(ParticleKit, FactorScalesRateAndBurst) {
  Kit kit(OneEmitter("rate = 100\nburst = 10\nlife = 10\n"));
  auto plain = kit.Make();
  auto doubled = kit.Make();
  doubled->SetFactor(2.0f);
  Advance(*plain, 50, 0.01f);
  Advance(*doubled, 50, 0.01f);
  // With life 10 nothing dies in 0.5 s. That leaves the burst of 10 plus 100 per second times 0.5
  // s, which is 50. A factor of 2 doubles both parts, giving 20 + 100.
  EXPECT_EQ(plain->ParticleCount(), 10 + 50);
  EXPECT_EQ(doubled->ParticleCount(), 20 + 100);
}

TEST(ParticleKit, FiniteDurationEndsEmissionAndParticlesDieOut) {
  Kit kit(OneEmitter("duration = 0.5\ndelay = 0.25\nrate = 100\nlife = 1\n"));
  auto e = kit.Make();
  Advance(*e, 10, 0.02f);  // inside the delay
  EXPECT_TRUE(e->IsEmitting());
  EXPECT_FALSE(e->HasParticles());
  // Emission ends at the 0.25 s delay plus the 0.5 s duration, so at 0.75 s. By then 100 per
  // second over 0.5 s have been born, which is 50.
  Advance(*e, 30, 0.02f);  // 0.8 s: emission over
  EXPECT_FALSE(e->IsEmitting());
  EXPECT_EQ(e->ParticleCount(), 50);
  Advance(*e, 50, 0.02f);  // 1.8 s: the last one was born at 0.75 s
  EXPECT_FALSE(e->HasParticles());
}

TEST(ParticleKit, SwitchedOffEmittersLetParticlesLiveOn) {
  Kit kit(OneEmitter("rate = 100\nlife = 0.5\n"));
  auto e = kit.Make();
  Advance(*e, 10, 0.02f);
  int live = e->ParticleCount();
  e->SetEmitting(false);
  EXPECT_FALSE(e->IsEmitting());
  Advance(*e, 1, 0.02f);
  // After 0.22 s the oldest particle is still younger than its 0.5 s life, so switching off
  // removes nothing.
  EXPECT_EQ(e->ParticleCount(), live);
  Advance(*e, 30, 0.02f);
  // Another 0.6 s passes every particle's 0.5 s life.
  EXPECT_FALSE(e->HasParticles());
  // The emitting argument of Move pauses spawning the same way.
  auto paused = kit.Make();
  // Passing false as the last argument of Move stops new particles just as SetEmitting(false)
  // does.
  for (int i = 0; i < 10; ++i) paused->Move(0, 0.02f, 0, 0, 0, false);
  EXPECT_FALSE(paused->HasParticles());
}

TEST(ParticleKit, OneLongStepMatchesManyShortOnes) {
  const std::string text = OneEmitter("rate = 150\nlife = 0.3, 0.7\nburst = 20\n");
  Kit kit(text);
  auto longStep = kit.Make();
  auto shortSteps = kit.Make();
  // A burst of 20 plus 150 per second over 1 s gives 170 births. With lives of 0.3 to 0.7 s, only
  // the later ones survive, and the single step must leave about as many of them (within 8) as
  // forty 0.025 s steps do.
  longStep->Move(0, 1.0f, 0, 0, 0, true);
  Advance(*shortSteps, 40, 0.025f);
  EXPECT_NEAR(longStep->ParticleCount(), shortSteps->ParticleCount(), 8);
  EXPECT_GT(longStep->ParticleCount(), 50);  // not one frame's worth
}

TEST(ParticleKit, PoolNeverGrowsPastItsSize) {
  Kit kit(OneEmitter("rate = 5000\nburst = 2048\nmax_particles = 64\nlife = 60\n"));
  auto e = kit.Make();
  // A 2048 burst and 5000 per second far exceed the pool of 64. With a life of 60 s, none of them
  // dies.
  Advance(*e, 20, 0.05f);
  EXPECT_EQ(e->ParticleCount(), 64);
  e->Render();
  // Each live particle is drawn as exactly kVerticesPerQuad vertices.
  EXPECT_EQ(kit.device.quads.size(), 64u * kVerticesPerQuad);
}

TEST(ParticleKit, QuadsFollowTransformColourKeysAndBlend) {
  // Particles stand still at the emitter; colour runs red -> blue over life.
  Kit kit(OneEmitter("burst = 1\nrate = 0\nspeed = 0\nsize = 10\nlife = 1\ncolors = FFFF0000 FF0000FF\nblend = add\n"));
  auto e = kit.Make();
  // A 3 x 4 matrix, row by row, that keeps x and z and negates y.
  const float flipY[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0};
  e->SetTransform(flipY);
  // The emitter is placed at (100, -50, 3). The flipped y puts the particle at 50 on screen.
  e->Move(0, 0.001f, 100, -50, 3, true);
  e->Render();
  ASSERT_EQ(kit.device.quads.size(), 4u);
  const std::vector<QuadVertex>& q = kit.device.quads;
  EXPECT_FLOAT_EQ((q[0].x + q[2].x) / 2, 100);
  EXPECT_FLOAT_EQ((q[0].y + q[2].y) / 2, 50);  // y negated back
  // A size of 10 gives a half width of 5, so the corner is 100 - 5 = 95 across and 50 + 5 = 55
  // down.
  EXPECT_FLOAT_EQ(q[0].x, 95);
  EXPECT_FLOAT_EQ(q[0].y, 55);  // vertex 0 is the top-left corner on screen
  EXPECT_FLOAT_EQ(q[0].z, 3);
  EXPECT_EQ(q[0].color, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(q[2].u, 1);
  EXPECT_FLOAT_EQ(q[2].v, 1);
  // An add blend sets both the source and destination factors to one.
  EXPECT_EQ(kit.device.source, kFactorOne);
  EXPECT_EQ(kit.device.destination, kFactorOne);
  EXPECT_NE(kit.device.texture, nullptr);
  e->Move(0, 0.9f, 100, -50, 3, true);
  e->Render();
  // At 0.901 s of a 1 s life, the colour is almost all blue: red is under 40 and blue over 215.
  EXPECT_LT((kit.device.quads[0].color >> 16) & 0xFF, 40u);
  EXPECT_GT(kit.device.quads[0].color & 0xFF, 215u);
}

TEST(ParticleKit, AddBlendsFadeThroughPremultipliedColour) {
  Kit kit(OneEmitter("burst = 1\nrate = 0\nlife = 1\ncolors = 80FF8000\nblend = add\n"));
  auto e = kit.Make();
  e->Move(0, 0.01f, 0, 0, 0, true);
  e->Render();
  // Alpha 0x80 scales each channel by 128 / 255. FF becomes 80, 80 becomes 40 and 00 stays 0,
  // while alpha is kept: 0x80804000.
  EXPECT_EQ(kit.device.quads[0].color, 0x80804000u);
}

TEST(ParticleKit, FollowingParticlesMoveWithTheEmitter) {
  const std::string keys = "burst = 1\nrate = 0\nspeed = 0\nlife = 5\n";
  Kit kit(OneEmitter(keys + "follow = 1\n"));
  Kit still(OneEmitter(keys));
  for (Kit* k : {&kit, &still}) {
    auto e = k->Make();
    e->Move(0, 0.01f, 0, 0, 0, true);
    // Between the two steps the emitter jumps to x 200. With speed 0, a following particle's quad
    // centre goes with it, and a non-following one stays at 0.
    e->Move(0, 0.5f, 200, 0, 0, true);
    e->Render();
  }
  EXPECT_NEAR((kit.device.quads[0].x + kit.device.quads[2].x) / 2, 200, 1e-3);
  EXPECT_NEAR((still.device.quads[0].x + still.device.quads[2].x) / 2, 0, 1e-3);
}

TEST(ParticleKit, QuadsWrittenStraightIntoTheDeviceMatchItsVertexBuffer) {
  const std::string keys = "rate = 200\nlife = 1\nspeed = 20, 80\nspread = 180\nsize = 6, 12\nsize_end = 0.3\n"
                           "rotation = 0, 360\nspin = -90, 90\ncolors = FFFFFFFF 00FF4000\n";
  // Runs once with the whole texture and once with a 2 x 2 sheet of frames, so both ways of
  // computing texture coordinates are compared.
  for (const std::string& sheet : {std::string(), std::string("frames = 2, 2, 8\n")}) {
    SCOPED_TRACE(sheet.empty() ? "whole texture" : "sheet of frames");
    Kit buffered(OneEmitter(keys + sheet));
    KitOn<DirectCaptureDevice> direct(OneEmitter(keys + sheet));
    auto a = buffered.Make();
    auto b = direct.Make();
    Advance(*a, 30, 1 / 60.0f, 40, 20);
    Advance(*b, 30, 1 / 60.0f, 40, 20);
    a->Render();
    b->Render();
    ASSERT_GT(a->ParticleCount(), 20);
    const std::vector<QuadVertex>& want = buffered.device.quads;
    const std::vector<QuadVertex>& got = direct.device.written;
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(QuadVertex)), 0);
    // The direct device must count (particles + 2) / 3 rounds, for example 9 rounds for 25
    // particles, and no draw calls.
    EXPECT_EQ(direct.device.rounds, (a->ParticleCount() + 2) / 3);
    EXPECT_EQ(direct.device.drawCalls, 0);
  }
}

TEST(ParticleKit, TransformsThatOnlyScaleAndMoveMatchTheGeneralOnes) {
  struct Case {
    const char* what;
    float matrix[12];
  };
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
      {"y flipped", {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0}},
      {"scaled and moved", {2, 0, 0, 10, 0, -0.5f, 0, 20, 0, 0, 3, 4}},
  };
  const std::string keys = "rate = 100\nlife = 1\nspeed = 30\nspread = 180\nsize = 8\nrotation = 0, 360\nspin = 45\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float general[12];
    std::memcpy(general, c.matrix, sizeof general);
    general[1] = 1e-30f;  // mixes the axes by nothing, but is no longer only a scale
    Kit plain(OneEmitter(keys));
    Kit mixed(OneEmitter(keys));
    auto a = plain.Make();
    auto b = mixed.Make();
    a->SetTransform(c.matrix);
    b->SetTransform(general);
    Advance(*a, 20, 1 / 60.0f, 5, 7);
    Advance(*b, 20, 1 / 60.0f, 5, 7);
    // A step of zero time sets the final position and z 2 before rendering, without ageing any
    // particle.
    a->Move(0, 0, 5, 7, 2, true);
    b->Move(0, 0, 5, 7, 2, true);
    a->Render();
    b->Render();
    const std::vector<QuadVertex>& p = plain.device.quads;
    const std::vector<QuadVertex>& q = mixed.device.quads;
    ASSERT_EQ(p.size(), q.size());
    ASSERT_FALSE(p.empty());
    for (size_t i = 0; i < p.size(); ++i) {
      // The tolerance of 1e-3 allows for the rounding between the two ways of applying the matrix.
      EXPECT_NEAR(p[i].x, q[i].x, 1e-3) << i;
      EXPECT_NEAR(p[i].y, q[i].y, 1e-3) << i;
      EXPECT_NEAR(p[i].z, q[i].z, 1e-3) << i;
      EXPECT_EQ(p[i].color, q[i].color) << i;
    }
  }
}

TEST(BuiltinTextures, ShapesInAlphaOverWhite) {
  for (const char* name : {"soft_dot", "dot", "spark", "ring", "star", "square", "flake", "leaf", "smoke", "streak"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsBuiltinTexture(name));
    // Each built-in texture comes out as 32 x 32 pixels of four bytes, not premultiplied.
    std::vector<uint8_t> p = MakeBuiltinTexture(name, 32, false);
    ASSERT_EQ(p.size(), 32u * 32u * 4u);
    // The first byte is 255 even at the clear corner, since the shape lives only in alpha over
    // white.
    EXPECT_EQ(p[0], 255);
    EXPECT_LT(p[3], 40);  // the corner is (nearly) clear
    int covered = 0;
    // Counts the pixels whose alpha is over 128. Each shape must cover more than 20 of them.
    for (size_t i = 3; i < p.size(); i += 4) covered += p[i] > 128;
    EXPECT_GT(covered, 20);
  }
  std::vector<uint8_t> pre = MakeBuiltinTexture("dot", 16, true);
  size_t centre = (8 * 16 + 8) * 4;
  // With premultiplying, the centre's first colour byte equals its alpha.
  EXPECT_EQ(pre[centre], pre[centre + 3]);
  EXPECT_FALSE(IsBuiltinTexture("cloud"));
}

// The bytes a frame's quads come out as, for the drawing's every kind of
// transform and texture: any shortcut in writing them must leave them alike.
TEST(ParticleKit, AFrameOfQuadsComesOutByteForByteAsBefore) {
  struct Case {
    const char* what;
    const char* keys;
    float matrix[12];
    uint32_t hash;  // FNV-1a of every vertex of the frame
    QuadVertex first, last;
  };
  const char* const swarm = "rate = 200\nlife = 1\nshape = circle\nextent = 20\nspeed = 20, 80\nspread = 180\n"
                            "gravity = 0, 30\nsize = 6, 12\nsize_end = 0.3\nspin = -90, 90\n"
                            "colors = FFFFFFFF FFFFC040 00FF4000\n";
  const std::string sheet = std::string(swarm) + "frames = 2, 2, 8\nrotation = 0, 360\ndrag = 0.5\n";
  const std::string follow = std::string(swarm) + "follow = 1\nblend = add\n";
  const std::string animated = std::string(swarm) + "frames = 4, 2, 12\n";
  const Case cases[] = {
      {"y flipped, whole texture", swarm, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0},
       0x1ADF1A0Eu,
       {3.86549544f, -38.3964386f, 0.5f, 0xACFF972Bu, 0, 0},
       {97.8379745f, -10.3871384f, 0.5f, 0xFFFFFFFEu, 0, 1}},
      {"scaled and moved, sheet of frames", sheet.c_str(), {2, 0, 0, 10, 0, -0.5f, 0, 20, 0, 0, 3, 4},
       0x64C960DEu,
       {33.7498474f, 2.05356836f, 5.5f, 0xACFF972Bu, 0.5f, 0},
       {199.57782f, 13.1502914f, 5.5f, 0xFFFFFFFEu, 0, 0.5f}},
      {"axes mixed, following", follow.c_str(), {0.8f, 0.6f, 0, 1, -0.6f, 0.8f, 0, 2, 0, 0.5f, 1, 0},
       0x752DCCEBu,
       {120.730263f, -39.8021545f, 19.6982174f, 0xACAC651Du, 0, 0},
       {85.5026627f, -48.393074f, 5.69356918f, 0xFFFFFFFEu, 0, 1}},
      {"y flipped, animated sheet", animated.c_str(), {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0},
       0x8D0BF413u,
       {3.86549544f, -38.3964386f, 0.5f, 0xACFF972Bu, 0.75f, 0.5f},
       {93.3121033f, -12.5280895f, 0.5f, 0xFFFFFFFEu, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kit kit(OneEmitter(c.keys), 11);
    auto e = kit.Make();
    e->SetTransform(c.matrix);
    for (int i = 0; i < 40; ++i) e->Move(0, 1 / 60.0f, 3.0f * static_cast<float>(i), -2, 0.5f, true);
    e->Render();
    const std::vector<QuadVertex>& q = kit.device.quads;
    ASSERT_FALSE(q.empty());
    // Standard 32-bit FNV-1a: it starts from the offset basis, and each byte is XORed in and then
    // multiplied by the FNV prime.
    uint32_t hash = 2166136261u;
    const auto* bytes = reinterpret_cast<const uint8_t*>(q.data());
    for (size_t i = 0; i < q.size() * sizeof(QuadVertex); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    // Seed 11 and 40 frames must leave exactly 133 particles in every case.
    EXPECT_EQ(q.size(), 133u * kVerticesPerQuad);
    EXPECT_EQ(hash, c.hash);
    // The first and last vertices are checked field by field, so a changed hash also shows which
    // values moved.
    for (const auto& [got, want] : {std::pair(q.front(), c.first), std::pair(q.back(), c.last)}) {
      EXPECT_FLOAT_EQ(got.x, want.x);
      EXPECT_FLOAT_EQ(got.y, want.y);
      EXPECT_FLOAT_EQ(got.z, want.z);
      EXPECT_EQ(got.color, want.color);
      EXPECT_FLOAT_EQ(got.u, want.u);
      EXPECT_FLOAT_EQ(got.v, want.v);
    }
  }
}
