#pragma once
// Sprites that a screen's geometry or drawing depends on. A missing one is
// a data error: the screen leaves out what would use it and says so once.
#include <string>

struct Sprite;

// The sprite, or null with one line on stderr the first time that name is
// missing in this run.
Sprite* GetRequiredSprite(const std::string& name);
// The pixel size of a sprite; 0 for none.
float SpriteWidth(const Sprite* sprite);
float SpriteHeight(const Sprite* sprite);
