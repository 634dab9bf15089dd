#pragma once
// What an effect file says, after parsing: one record per emitter with every
// value already defaulted and clamped, so the simulation never checks ranges.
// FORMAT.md beside this header documents the text form for content authors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace particlekit {

constexpr int kFormatVersion = 1;
constexpr int kMaxEmittersPerFile = 32;
constexpr int kMaxParticles = 2048;
constexpr int kMaxColorKeys = 8;
constexpr float kMaxLife = 60.0f;
constexpr float kMaxRate = 5000.0f;

enum class Blend { Alpha, Additive, Add, Premultiplied };
enum class Shape { Point, Line, Box, Circle };

// Min and max of a value drawn uniformly per particle.
struct Range {
  float min = 0.0f;
  float max = 0.0f;
};

struct ColorKey {
  float time = 0.0f;       // life fraction 0..1
  uint32_t argb = 0xFFFFFFFF;
};

struct EmitterDesc {
  std::string name;
  std::string texture = "soft_dot";  // a built-in shape, or "file:" and an image name
  int textureSize = 32;              // pixels per side of a built-in texture
  Blend blend = Blend::Alpha;
  float duration = 0.0f;  // seconds of emission; 0 emits until switched off
  float delay = 0.0f;
  float rate = 10.0f;     // particles per second
  int burst = 0;          // particles at once when emission starts
  int maxParticles = 256;
  Shape shape = Shape::Point;
  float extentX = 0.0f;   // line length, box width or circle radius
  float extentY = 0.0f;   // box height
  Range life{1.0f, 1.0f};
  Range speed{50.0f, 50.0f};
  float direction = 270.0f;  // degrees, 0 right, 90 down: 270 is up on screen
  float spread = 0.0f;       // +- degrees around direction
  float gravityX = 0.0f;
  float gravityY = 0.0f;
  float drag = 0.0f;         // velocity lost per second, as a fraction
  Range size{16.0f, 16.0f};
  float sizeEnd = 1.0f;      // end size as a factor of the start size
  Range rotation{0.0f, 0.0f};  // degrees
  Range spin{0.0f, 0.0f};      // degrees per second
  std::vector<ColorKey> colors{{0.0f, 0xFFFFFFFF}, {1.0f, 0x00FFFFFF}};
  bool follow = false;       // particles move with the emitter
  int frameColumns = 1;
  int frameRows = 1;
  float frameRate = 0.0f;    // sheet frames per second; 0 picks one frame per particle
};

struct EffectDesc {
  int version = kFormatVersion;
  std::vector<EmitterDesc> emitters;
};

// Parses the text of an effect file. False when the text is not an effect
// file this kit can read (no "[effect]" header first, a newer version, too
// many emitters, two emitters of one name); message says why. On success
// message holds the first doubtful value that was replaced by its default
// or clamped, or stays empty.
bool ParseEffect(const char* text, size_t size, EffectDesc& effect, std::string& message);

}  // namespace particlekit
