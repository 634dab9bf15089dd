/*
 * Checks the key table that maps platform virtual keys to the game's key codes in both directions,
 * the key-down query over the main window's live key array, and the mapping of a pointer position
 * in window pixels onto logical screen coordinates. The key-state test writes straight into the
 * shared state from MainWindowInput, so it clears what it sets.
 */
#include "engine/app/input.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/platform/virtual_keys.h"
#include "engine/platform/window_event.h"

TEST(KeyTable, BothLookupsAreExactOverAllPairs) {
  std::set<int> keys, codes;
  for (const KeyTableEntry& entry : kKeyTable) {
    EXPECT_EQ(KeyCodeOfVk(entry.virtualKey), entry.code);
    EXPECT_EQ(VkOfKeyCode(entry.code), entry.virtualKey);
    keys.insert(entry.virtualKey);
    codes.insert(entry.code);
  }
  // Both sets reach 95 only if no virtual key and no key code appears twice in kKeyTable, which
  // makes the two lookups one-to-one.
  EXPECT_EQ(keys.size(), 95u);
  EXPECT_EQ(codes.size(), 95u);
  // The two lookups report "not found" differently: VkOfKeyCode gives 0 for an unknown code, while
  // KeyCodeOfVk gives -1 for an unknown virtual key.
  for (int code : {5, 96, 97, -1, 98}) EXPECT_EQ(VkOfKeyCode(code), 0) << code;
  for (int key : {0, 0x07, 0x5B, 0xFF}) EXPECT_EQ(KeyCodeOfVk(key), -1) << key;
}

TEST(KeyTable, NamedKeysSitWhereTheGameExpectsThem) {
  struct Case { int virtualKey, code; };
  const Case cases[] = {
      {vk::Up, KeyArrowUp},       {vk::Next, KeyPageDown},   {vk::Prior, KeyPageUp},
      {vk::Return, KeyEnter},     {vk::Menu, KeyAlt},        {vk::Escape, KeyEscape},
      {vk::F1 + 11, KeyF12},      {'Q', KeyQ},               {'A', KeyA},
      {'M', KeyM},                {'P', KeyP},               {'L', KeyL},
      {'0', Key0},                {vk::Numpad0 + 9, KeyNumpad9}, {vk::Decimal, KeyDecimal},
      {vk::Divide, KeyDivide},    {vk::OemPlus, KeyEquals},  {vk::Oem5, KeyBackslash},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeOfVk(c.virtualKey), c.code) << c.virtualKey;
}

TEST(KeyTable, IsKeyDownReadsTheLiveKeyState) {
  WindowInputState& state = MainWindowInput();
  // Any nonzero entry counts as held, not only 1.
  state.keys[vk::Menu] = 2;  // right Alt
  EXPECT_TRUE(IsKeyDown(KeyAlt));
  state.keys[vk::Menu] = 0;
  EXPECT_FALSE(IsKeyDown(KeyAlt));
  EXPECT_FALSE(IsKeyDown(KeyMenu));
}

TEST(PointerToVirtual, MapsTheWindowOntoTheLogicalScreen) {
  struct Case {
    int cx, cy, ww, wh;
    float w, h;
    bool fullScreen;
    float x, y;
  };
  const Case cases[] = {
      // A window at the logical size: the centre is the origin, y up.
      {512, 384, 1024, 768, 1024, 768, false, 0, 0},
      {0, 0, 1024, 768, 1024, 768, false, -512, 384},
      {1024, 768, 1024, 768, 1024, 768, false, 512, -384},
      {640, 400, 1280, 800, 1280, 800, false, 0, 0},
      {0, 800, 1280, 800, 1280, 800, false, -640, -400},
      // A shrunken window scales both axes by the width ratio.
      {0, 0, 800, 600, 1024, 768, false, -512, 384},
      // Full screen stretches each axis on its own.
      {960, 540, 1920, 1080, 1280, 800, true, 0, 0},
      {0, 0, 1920, 1080, 1280, 800, true, -640, 400},
      {1920, 1080, 1920, 1080, 1024, 768, true, 512, -384},
  };
  // In the shrunken case the scale is 1024/800 = 1.28, so the corner (0,0) lands at (-400 * 1.28,
  // 300 * 1.28) = (-512, 384).
  for (const Case& c : cases) {
    float out[2] = {99, 99};
    PointerToVirtual(c.cx, c.cy, c.ww, c.wh, c.w, c.h, c.fullScreen, out);
    EXPECT_FLOAT_EQ(out[0], c.x) << c.cx << "," << c.cy;
    EXPECT_FLOAT_EQ(out[1], c.y) << c.cx << "," << c.cy;
  }
  // A window of zero size leaves the output untouched, so out keeps its 7.
  float out[2] = {7, 8};
  PointerToVirtual(10, 10, 0, 0, 1024, 768, false, out);
  EXPECT_EQ(out[0], 7);
}
