/*
 * Tests EffectManager over the RendererTest fixture: effect files are written into a temporary
 * content folder or a pak, mounted by a Vfs, loaded by LoadAll, then made into Effects whose
 * updates and drawing are checked against the recording device's calls and draws. SetUp resets the
 * particle texture counter and creates the TextureManager after the renderer; TearDown deletes the
 * manager before the texture manager, since deleting the manager removes its textures from it.
 * Load clears the device log, so counts in a test cover only what comes after loading.
 */
#include "engine/render/effect_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/vfs.h"
#include "engine/render/texture_manager.h"
#include "renderer_fixture.h"
#include "support/pak_builder.h"
#include "support/temp_folder.h"

namespace {

// Wraps keys into a version-1 effect with one emitter named e; an [emitter] section inside keys
// adds another emitter.
std::string Effect1(const std::string& keys) { return "[effect]\nversion = 1\n[emitter]\nname = e\n" + keys; }

// Particles that stand still where they are born, for exact positions.
const std::string kStill = "speed = 0\nsize = 10\nlife = 10\n";

class EffectManagerTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // Resetting the counter makes the kit textures of each test start again at _pyroTex0000.
    PyroParticles::CGraphics::textureCounter = 0;
    TextureManager::Create();
  }
  void TearDown() override {
    delete manager;
    delete TextureManager::instance;
    RendererTest::TearDown();
  }

  void Effect(const std::string& name, const std::string& text) { tmp.Write("content/effects/" + name, text); }
  void Load() {
    vfs.Init((tmp.path() + "content/").c_str(), tmp.path().c_str());
    manager = EffectManager::Create();
    manager->LoadAll();
    device->ClearLog();
  }
  // Takes ownership of the raw pointer CreateEffect returns, so each Effect is deleted when the
  // test ends.
  std::unique_ptr<::Effect> Make(const std::string& name) { return std::unique_ptr<::Effect>(manager->CreateEffect(name)); }

  TempFolder tmp;
  Vfs vfs;
  EffectManager* manager = nullptr;
};

}  // namespace

TEST(ParticleAdapters, BlendFactorsMapToBlendModes) {
  struct Case {
    int source, destination, mode;
  };
  // Only four pairs map to modes 0, 1 and 4; every other pair, the reversed (5,4) included, is
  // expected to fall back to 5.
  const Case cases[] = {{4, 5, 0}, {4, 1, 1}, {1, 1, 4}, {1, 5, 5}, {5, 4, 5}, {2, 3, 5}, {0, 0, 5}};
  PyroParticles::CGraphics graphics;
  for (const Case& c : cases) {
    EXPECT_EQ(PyroParticles::BlendModeForFactors(c.source, c.destination), c.mode) << c.source << "," << c.destination;
    // SetBlendFactors is expected to store the same mode the free function returns.
    graphics.SetBlendFactors(c.source, c.destination);
    EXPECT_EQ(graphics.blendMode, c.mode);
  }
}

// Every .pyro under effects/, subfolders included, loads under its base name; another extension or
// a folder outside effects/ is skipped, a file without an [effect] section is reported on stderr
// and not loaded, and a bare [effect] section still loads.
TEST_F(EffectManagerTest, LoadsEveryPyroByBaseNameAndSkipsTheRest) {
  Effect("fire.pyro", Effect1(""));
  Effect("sub/dust.pyro", Effect1(""));
  Effect("fire.pyro.bak", Effect1(""));
  Effect("broken.pyro", "[emitter]\nname = e\n");
  Effect("empty.pyro", "[effect]\n");
  tmp.Write("content/other/rain.pyro", Effect1(""));
  // A .pyro inside a pak written with the game's pak password is found like a loose file.
  std::vector<PakEntry> entries = {{"content/effects/packed.pyro", Effect1(""), true, true}};
  ASSERT_TRUE(WritePak(tmp.path() + "effects.pak", entries, GetPakPassword()));
  testing::internal::CaptureStderr();
  Load();
  std::string errors = testing::internal::GetCapturedStderr();

  std::vector<std::string> names;
  for (const auto& [name, file] : manager->effects) names.push_back(name);
  // The names are expected in sorted order, whatever order the files were written in.
  EXPECT_EQ(names, (std::vector<std::string>{"dust", "empty", "fire", "packed"}));
  EXPECT_NE(errors.find("broken.pyro"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("fire.pyro.bak"), std::string::npos);
  EXPECT_EQ(manager->CreateEffect("nothing"), nullptr);
  // A lookup matches only a whole base name, never a prefix.
  EXPECT_EQ(manager->CreateEffect("fire.py"), nullptr);
  auto packed = Make("packed");
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->emitters.size(), 1u);
}

TEST_F(EffectManagerTest, KitTexturesAreNumberedResidentAndRemovedWithTheManager) {
  Effect("a.pyro", Effect1("texture = dot\n[emitter]\nname = f\ntexture = ring\ntexture_size = 16\n"));
  Effect("b.pyro", Effect1("texture = star\n[emitter]\nname = f\ntexture = star\n"));
  Load();
  // Three textures: dot and ring from a, and star from b, which its effect and its emitter share.
  for (const char* name : {"_pyroTex0000", "_pyroTex0001", "_pyroTex0002"}) {
    Texture* t = TextureManager::instance->Find(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->flags, uint32_t{TextureFlag::HasAlpha}) << name;  // never in the group
    EXPECT_EQ(t->format, 0);
    EXPECT_NE(t->handle, 0u);
  }
  // texture_size sets the width of the texture made for ring.
  EXPECT_EQ(TextureManager::instance->Find("_pyroTex0001")->imageWidth, 16);
  EXPECT_EQ(TextureManager::instance->Find("_pyroTex0003"), nullptr);  // "b" shares one texture
  delete manager;
  manager = nullptr;
  EXPECT_EQ(TextureManager::instance->Find("_pyroTex0000"), nullptr);
  // Deleting the manager releases each of its three textures once on the device.
  EXPECT_EQ(device->CountCalls("ReleaseTexture"), 3);
}

// 1300 quads in chunks of 512: two draws of 512 × 4 = 2048 vertices and 512 × 6 = 3072 indices,
// then 1300 - 1024 = 276 quads, so 1104 vertices and 1656 indices.
TEST_F(EffectManagerTest, DrawsThroughTheRendererInChunksOf512Quads) {
  Effect("crowd.pyro", Effect1(kStill + "blend = additive\nburst = 1300\nrate = 0\nmax_particles = 1300\n"));
  Load();
  auto crowd = Make("crowd");
  crowd->Update(10);
  crowd->Render();
  Texture* texture = TextureManager::instance->Find("_pyroTex0000");
  EXPECT_EQ(renderer->boundTexture, texture);
  EXPECT_EQ(renderer->blendCache, 1);
  ASSERT_EQ(device->draws.size(), 3u);
  EXPECT_EQ(device->draws[0].vertices.size(), 2048u);
  EXPECT_EQ(device->draws[1].vertices.size(), 2048u);
  EXPECT_EQ(device->draws[2].vertices.size(), 276u * 4);
  EXPECT_EQ(device->CountCalls("DrawIndexed 0 2048 3072"), 2);
  EXPECT_EQ(device->CountCalls("DrawIndexed 0 1104 1656"), 1);
  EXPECT_EQ(renderer->vertexCount, 1300u * 4);
}

TEST_F(EffectManagerTest, DrawingWithoutATextureBindsNone) {
  Effect("a.pyro", Effect1(""));
  Load();
  // A texture bound beforehand shows that DrawQuads without a texture unbinds it rather than
  // keeping it.
  renderer->SetTexture(TextureManager::instance->Find("_pyroTex0000"));
  PyroParticles::CGraphics graphics;
  particlekit::IVertexBuffer* buffer = nullptr;
  // Eight vertices hold two quads.
  graphics.CreateVertexBuffer(&buffer, 8, sizeof(Vertex), 0);
  ASSERT_NE(buffer, nullptr);
  graphics.DrawQuads(buffer, 0, 2);
  EXPECT_EQ(renderer->boundTexture, nullptr);
  ASSERT_EQ(device->draws.size(), 1u);
  EXPECT_EQ(device->draws[0].vertices.size(), 8u);
  graphics.DrawQuads(buffer, 1, 5);  // only what the buffer holds
  EXPECT_EQ(device->draws.back().vertices.size(), 4u);
  // Start quad 2 is already past the two quads held, so no draw is made.
  graphics.DrawQuads(buffer, 2, 1);
  EXPECT_EQ(device->draws.size(), 2u);
  delete buffer;
}

TEST_F(EffectManagerTest, AnEffectShowsAtTheCentreItsOwnerStoresNegated) {
  Effect("mark.pyro", Effect1(kStill + "burst = 1\nrate = 0\nduration = 0.1\n"));
  Load();
  auto mark = Make("mark");
  // The owner stores the centre negated, so -100 and -50 put the particle at 100 and 50; with size
  // 10, vertex 0 lies 5 from the centre, at 50 + 5 = 55.
  mark->x = -100;
  mark->y = -50;
  mark->Update(16);
  mark->Render();
  ASSERT_EQ(device->draws.size(), 1u);
  const std::vector<Vertex>& v = device->draws[0].vertices;
  EXPECT_FLOAT_EQ((v[0].x + v[2].x) / 2, 100);
  EXPECT_FLOAT_EQ((v[0].y + v[2].y) / 2, 50);
  EXPECT_FLOAT_EQ(v[0].y, 55);  // vertex 0 at the top-left, as the renderer's quads
  EXPECT_FLOAT_EQ(v[0].z, 0);
}

// Updates are in milliseconds: 999 + 2 = 1001 ms takes the empty effect past its first second.
TEST_F(EffectManagerTest, AliveForOneSecondThenWhileEmittingOrHoldingParticles) {
  Effect("none.pyro", "[effect]\n");
  Effect("loop.pyro", Effect1("rate = 50\nlife = 0.2\n"));
  Effect("slow.pyro", Effect1("rate = 50\nlife = 2\n"));
  Load();
  auto none = Make("none");
  EXPECT_TRUE(none->IsAlive());  // never updated
  none->Update(999);
  EXPECT_TRUE(none->IsAlive());
  none->Update(2);
  EXPECT_FALSE(none->IsAlive());

  auto loop = Make("loop");
  // 20 × 25 = 500 ms of emitting; 12 more steps make 800 ms, past the 0.2 s particle life, and 250
  // more make 1050 ms with nothing left.
  for (int i = 0; i < 20; ++i) loop->Update(25);
  loop->StopEmitting();
  EXPECT_FALSE(loop->emitting);
  for (int i = 0; i < 12; ++i) loop->Update(25);  // 0.8 s: particles gone, still under a second
  EXPECT_FALSE(loop->emitters[0]->HasParticles());
  EXPECT_TRUE(loop->IsAlive());
  loop->Update(250);
  EXPECT_FALSE(loop->IsAlive());

  auto slow = Make("slow");
  // After 1000 ms of emitting and 1500 ms more, the last particles are 1500 ms old and still under
  // their 2 s life; 600 ms more end them.
  for (int i = 0; i < 40; ++i) slow->Update(25);
  slow->StopEmitting();
  slow->Update(1500);
  EXPECT_TRUE(slow->IsAlive());  // the last particles still live
  slow->Update(600);
  EXPECT_FALSE(slow->IsAlive());
}

TEST_F(EffectManagerTest, EmitterFactorScalesEveryEmitter) {
  Effect("two.pyro", Effect1("rate = 100\nlife = 10\n[emitter]\nname = f\nrate = 10\nlife = 10\n"));
  Load();
  auto two = Make("two");
  two->SetEmitterFactor(1.5f);
  for (int i = 0; i < 40; ++i) two->Update(25);
  // Forty steps of 25 ms make one second, and a life of 10 s means none die: 100 × 1.5 = 150 and
  // 10 × 1.5 = 15.
  EXPECT_EQ(two->emitters[0]->ParticleCount(), 150);
  EXPECT_EQ(two->emitters[1]->ParticleCount(), 15);
  two->DestroyEmitters();
  EXPECT_TRUE(two->emitters.empty());
}
