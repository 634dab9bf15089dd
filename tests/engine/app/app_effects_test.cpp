/*
 * Checks that the effect manager loads content effects only once a graphics device exists, and is
 * gone after Shutdown. The fixture writes one effect file into a temporary folder and makes that
 * folder the working directory. It also installs a factory for a 1280 x 800 recording device, and
 * TearDown undoes both changes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/data/format.h"
#include "engine/platform/null/recording_device.h"
#include "engine/render/effect_manager.h"
#include "engine/render/texture_manager.h"
#include "support/app_fixture.h"
#include "support/temp_folder.h"

namespace {

GraphicsDevice* MakeRecordingDevice() { return new RecordingDevice(1280, 800); }

// The game's working folder: a content tree with one effect.
class AppEffectsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A minimal effect named glow, found through the relative content path.
    tmp.Write("content/effects/glow.pyro", "[effect]\nversion = 1\n[emitter]\nname = e\n");
    // getcwd with a null buffer allocates the path, so it is copied into previous and then freed.
    char* cwd = getcwd(nullptr, 0);
    previous = cwd;
    free(cwd);
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    SetGraphicsDeviceFactory(MakeRecordingDevice);
  }
  void TearDown() override {
    // Clears the factory so that later tests do not get the recording device.
    SetGraphicsDeviceFactory(nullptr);
    EXPECT_EQ(chdir(previous.c_str()), 0);
    AppTest::TearDown();
  }
  TempFolder tmp;
  std::string previous;
};

TEST_F(AppEffectsTest, EffectsLoadOnceTheDeviceExistsAndShutDownCleanly) {
  ASSERT_TRUE(app().Init());
  ASSERT_NE(EffectManager::instance, nullptr);
  EXPECT_FALSE(EffectManager::instance->HasEffect("glow"));  // no device yet
  ASSERT_TRUE(app().InitGraphics());
  EXPECT_TRUE(EffectManager::instance->HasEffect("glow"));
  // The counter is process-wide: the effect's texture is the last one made.
  std::string texture = Format("_pyroTex%04d", PyroParticles::CGraphics::textureCounter - 1);
  EXPECT_NE(TextureManager::instance->Find(texture.c_str()), nullptr);
  app().Shutdown();
  EXPECT_EQ(EffectManager::instance, nullptr);
}

}  // namespace
