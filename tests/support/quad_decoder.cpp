/*
 * Replays a RecordingDevice's call log in order. State-setting calls update a running DeviceState,
 * and each DrawIndexed takes the next entry of the device's draws and cuts its vertices into quads
 * stamped with that state. Calls and draws are paired by count, so the nth DrawIndexed in the log
 * decodes draws[n].
 */
#include "support/quad_decoder.h"

#include <cstdio>
#include <sstream>

namespace {

struct DeviceState {
  DeviceTexture texture = 0;
  int blend = 0;
  uint32_t textureMode = 0;
  bool scissor = false;
  PixelRect scissorRect;
};

// "Name 1 2 3" -> the numbers after the name.
std::vector<long long> Arguments(const std::string& call) {
  std::vector<long long> args;
  std::istringstream in(call);
  std::string name;
  in >> name;
  long long v;
  while (in >> v) args.push_back(v);
  return args;
}

// True only when call begins with name; rfind from position 0 cannot match anywhere later.
bool Starts(const std::string& call, const char* name) { return call.rfind(name, 0) == 0; }

void Apply(const std::string& call, int bufferHeight, DeviceState& s) {
  const std::vector<long long> a = Arguments(call);
  // A call with no numbers after its name changes nothing.
  if (a.empty()) return;
  if (Starts(call, "SetTexture ")) {
    s.texture = static_cast<DeviceTexture>(a[0]);
  } else if (Starts(call, "SetBlendMode ")) {
    s.blend = static_cast<int>(a[0]);
  } else if (Starts(call, "EnableTextureMode ")) {
    // Texture-mode bits accumulate: enabling 1 and then 4 gives 5, and disabling 1 afterwards
    // leaves 4.
    s.textureMode |= static_cast<uint32_t>(a[0]);
  } else if (Starts(call, "DisableTextureMode ")) {
    s.textureMode &= ~static_cast<uint32_t>(a[0]);
  } else if (Starts(call, "EnableState ") && a[0] == RenderScissorTest) {
    s.scissor = true;
  } else if (Starts(call, "DisableState ") && a[0] == RenderScissorTest) {
    s.scissor = false;
  } else if (Starts(call, "SetScissorRect ") && a.size() == 4) {
    // The rectangle is converted with the back-buffer height, so scissorRect holds top-origin
    // pixels. A call without exactly four numbers is ignored.
    s.scissorRect = ScissorFromBottom(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
                                      static_cast<int>(a[3]), bufferHeight);
  }
}

DrawnQuad QuadFrom(const Vertex* v, const DeviceState& s, int drawCall) {
  DrawnQuad q;
  q.pos = Rect(v[0].x, v[0].y, v[2].x, v[2].y);
  q.uv = Rect(v[0].u, v[0].v, v[2].u, v[2].v);
  q.colour = v[0].colour;
  q.z = v[0].z;
  // Transposed when vertex 1 shares vertex 0's u but not its v, so u does not change along the
  // edge from vertex 0 to vertex 1.
  q.transposed = v[1].u == v[0].u && v[1].v != v[0].v;
  q.texture = s.texture;
  q.blend = s.blend;
  q.textureMode = s.textureMode;
  q.scissor = s.scissor;
  q.scissorRect = s.scissorRect;
  q.drawCall = drawCall;
  for (int i = 0; i < 4; ++i) q.corners[i] = v[i];
  return q;
}

}  // namespace

std::vector<DrawnQuad> DecodeQuads(const RecordingDevice& device) {
  std::vector<DrawnQuad> quads;
  DeviceState state;
  size_t nextDraw = 0;
  for (const std::string& call : device.calls) {
    if (!Starts(call, "DrawIndexed")) {
      Apply(call, device.backBufferHeight, state);
      continue;
    }
    // A DrawIndexed with no recorded draw left ends the decoding, and nothing after it is
    // reported.
    if (nextDraw >= device.draws.size()) break;
    const RecordingDevice::Draw& draw = device.draws[nextDraw];
    // Vertices are taken four at a time; a trailing group of fewer than four is dropped.
    for (size_t i = 0; i + 4 <= draw.vertices.size(); i += 4) {
      quads.push_back(QuadFrom(&draw.vertices[i], state, static_cast<int>(nextDraw)));
    }
    ++nextDraw;
  }
  return quads;
}

std::string Describe(const DrawnQuad& q) {
  char line[256];
  std::snprintf(line, sizeof line, "pos (%g,%g)-(%g,%g) uv (%g,%g)-(%g,%g) colour %08X tex %u%s", q.pos.x0, q.pos.y0,
                q.pos.x1, q.pos.y1, q.uv.x0, q.uv.y0, q.uv.x1, q.uv.y1, q.colour, q.texture,
                q.transposed ? " transposed" : "");
  return line;
}
