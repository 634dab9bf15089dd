#pragma once
// A resizable frame: the sprite cut into a 3 x 3 grid of equal thirds, the
// corners drawn at their size, the edges and the centre stretched or
// repeated in whole pieces. The frame is laid out with y1 as its top edge,
// so it is given a positive height. It draws from the sprite's own texture
// rectangle, not from uv.
#include <vector>

#include "engine/platform/graphics_device.h"
#include "gui/gui_pic.h"

class GUITilePic : public GUIPic {
 public:
  // 0: edges and centre stretched; 3: edges and centre repeated; any other
  // value: edges repeated, centre stretched.
  GUITilePic(int id, float x, float y, float w, float h, int tileMode, Sprite* sprite);
  // Nothing without a sprite, at alpha 0, or for pieces under one unit. A
  // frame that would take more than 4096 quads of repeated pieces is drawn
  // stretched, as in mode 0.
  void Draw() override;

  int tileMode = 0;

 protected:
  GUITilePic() = default;

 private:
  // Everything the frame's quads are made from but the colour, compared
  // bit for bit.
  struct FrameKey {
    Rect rect;
    float scale;
    int tileMode;
    Sprite* sprite;
    float u0, v0, u1, v1, width, height;
    bool operator==(const FrameKey& other) const;
  };
  FrameKey KeyNow() const;
  void LayOut(const FrameKey& key);
  void Recolour();

  // The quads last laid out, four vertices each, what they were made from
  // and their colour: a frame that does not change is laid out once, not
  // every frame.
  std::vector<Vertex> quads;
  FrameKey laidKey{};
  uint32_t laidColour = 0;
  bool laidOut = false;
};
