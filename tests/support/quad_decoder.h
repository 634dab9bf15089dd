#pragma once
// Turns what a RecordingDevice recorded back into the quads that were drawn,
// with the state each was drawn in: the texture bound, the blend mode, the
// texture-mode bits and the scissor at the flush that submitted it. Batched
// quads, text and particles all reach the device as groups of four vertices,
// so every draw decodes the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/null/recording_device.h"
#include "engine/render/geometry.h"

struct DrawnQuad {
  Rect pos;  // vertex 0 (x0, y0) and vertex 2 (x1, y1)
  Rect uv;   // texture coordinates of vertex 0 (u0, v0) and vertex 2 (u1, v1)
  uint32_t colour = 0;  // of vertex 0
  float z = 0;
  // u runs along y (DrawQuadTransposed): vertex 1 keeps vertex 0's u.
  bool transposed = false;
  DeviceTexture texture = 0;  // bound at the flush; 0 none
  int blend = 0;
  uint32_t textureMode = 0;  // TextureMode bits switched on
  bool scissor = false;      // the scissor test was on
  PixelRect scissorRect;     // the last scissor set, top-origin pixels
  int drawCall = 0;          // which DrawIndexed submitted it, from 0
  Vertex corners[4];

  bool IsGlyph() const { return z == 45.0f; }  // the fonts draw at z 45
};

// Every quad recorded since the log was last cleared, in draw order. The
// state before the log starts is taken as: no texture, blend mode 0, no
// texture-mode bits, scissor off; Harness::StartCapture makes it so.
std::vector<DrawnQuad> DecodeQuads(const RecordingDevice& device);

// One line per quad, for failure messages: "pos (x0,y0)-(x1,y1) uv ... tex N".
std::string Describe(const DrawnQuad& q);
