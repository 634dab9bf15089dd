// Reads the effect text: the game's ini line syntax (";" comments, lines of
// two characters or fewer ignored, "[section]" headers, "key = value").
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/platform/particlekit/builtin_textures.h"
#include "engine/platform/particlekit/effect_desc.h"
#include "engine/platform/utf.h"

namespace particlekit {
namespace {

// Returns an empty view when the text is all blanks; otherwise it drops only leading and trailing
// spaces, tabs and line ends, so " a b \r" becomes "a b".
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// std::from_chars takes no leading '+', so it is removed first. The whole text must be consumed
// and the value finite: "+1.5" gives 1.5, while "1.5x" or "inf" give false. `out` is left
// untouched on failure.
bool ParseNumber(std::string_view s, float& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  float value = 0.0f;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Takes one to eight hex digits with no prefix: "FF00FF00" gives 0xFF00FF00. "0xFF" fails because
// the parse stops at 'x' before the end. Fewer digits fill from the low end, so "FF" gives 0xFF.
bool ParseHexColor(std::string_view s, uint32_t& out) {
  if (s.empty() || s.size() > 8) return false;
  uint32_t value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (error != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

// Items of a list value, split at the list separators of the game's tables.
std::vector<std::string_view> SplitItems(std::string_view s) {
  std::vector<std::string_view> items;
  // '=', parentheses and commas count as blanks, so "(1, 2)" and "1 2" both give the items "1" and
  // "2". Empty or blank-only text gives no items.
  const char* separators = " =(,)\t\r\n";
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = s.find_first_not_of(separators, pos);
    if (start == std::string_view::npos) break;
    size_t end = s.find_first_of(separators, start);
    if (end == std::string_view::npos) end = s.size();
    items.push_back(s.substr(start, end - start));
    pos = end;
  }
  return items;
}

// Parses one emitter's key lines; remembers the first doubtful value.
class EmitterReader {
 public:
  // Holds references to the emitter description and the shared message. It must not outlive either
  // of them.
  EmitterReader(EmitterDesc& desc, std::string& message) : desc_(desc), message_(message) {}

  void Read(std::string_view key, std::string_view value) {
    // As in the game's ini files, the first definition of a key wins.
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return;
    // Every key is recorded here, including unknown keys and keys whose value turns out invalid. A
    // later line with the same key is then dropped even when its value is good.
    seen_.emplace_back(key);
    // The helpers below read the current key and value from these members instead of taking
    // parameters. Unknown keys match no branch and pass without a note.
    key_ = key;
    value_ = value;
    if (key == "name") desc_.name = std::string(value);
    else if (key == "texture") ReadTexture();
    else if (key == "texture_size") desc_.textureSize = Int(desc_.textureSize, 4, 256);
    else if (key == "blend") ReadBlend();
    else if (key == "duration") desc_.duration = Number(desc_.duration, 0.0f, 3600.0f);
    else if (key == "delay") desc_.delay = Number(desc_.delay, 0.0f, 3600.0f);
    else if (key == "rate") desc_.rate = Number(desc_.rate, 0.0f, kMaxRate);
    else if (key == "burst") desc_.burst = Int(desc_.burst, 0, kMaxParticles);
    else if (key == "max_particles") desc_.maxParticles = Int(desc_.maxParticles, 1, kMaxParticles);
    else if (key == "shape") ReadShape();
    else if (key == "extent") Pair(desc_.extentX, desc_.extentY, 0.0f, 10000.0f, true);
    else if (key == "life") desc_.life = MinMax(desc_.life, 0.01f, kMaxLife);
    else if (key == "speed") desc_.speed = MinMax(desc_.speed, -10000.0f, 10000.0f);
    else if (key == "direction") desc_.direction = Number(desc_.direction, -3600.0f, 3600.0f);
    else if (key == "spread") desc_.spread = Number(desc_.spread, 0.0f, 180.0f);
    else if (key == "gravity") Pair(desc_.gravityX, desc_.gravityY, -10000.0f, 10000.0f, false);
    else if (key == "drag") desc_.drag = Number(desc_.drag, 0.0f, 100.0f);
    else if (key == "size") desc_.size = MinMax(desc_.size, 0.0f, 4096.0f);
    else if (key == "size_end") desc_.sizeEnd = Number(desc_.sizeEnd, 0.0f, 100.0f);
    else if (key == "rotation") desc_.rotation = MinMax(desc_.rotation, -3600.0f, 3600.0f);
    else if (key == "spin") desc_.spin = MinMax(desc_.spin, -3600.0f, 3600.0f);
    else if (key == "color_times") ReadTimes();
    else if (key == "colors") ReadColors();
    else if (key == "follow") desc_.follow = Int(desc_.follow ? 1 : 0, 0, 1) != 0;
    else if (key == "frames") ReadFrames();
  }

  // Pairs the colour keys with their times once the whole section is read.
  void Finish() {
    // Without a colors line the description's colours stay as they were, and a color_times line
    // alone has no effect.
    if (colors_.empty()) return;
    std::vector<ColorKey> keys;
    size_t n = colors_.size();
    bool timed = !times_.empty();
    if (timed && times_.size() != n) {
      Note("color_times and colors differ in count; keys spaced evenly");
      timed = false;
    }
    for (size_t i = 0; i < n; ++i) {
      // Untimed keys are spread evenly: three colours get the times 0, 0.5 and 1, and a single
      // colour gets 0.
      float t = timed ? times_[i] : (n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1));
      // Times are forced not to decrease, so 0.5, 0.2, 1 become 0.5, 0.5, 1.
      if (!keys.empty()) t = std::max(t, keys.back().time);
      keys.push_back({t, colors_[i]});
    }
    desc_.colors = keys;
  }

 private:
  void Note(const std::string& what) {
    // Only the first note is kept, and none is kept if the parser already wrote a message. The
    // prefix is the emitter's name at that moment, so a note raised before the name line shows the
    // default "emitterN".
    if (message_.empty()) message_ = desc_.name + ": " + what;
  }
  void Invalid() { Note(std::string(key_) + " = " + std::string(value_) + ": not understood, default kept"); }
  // Values are finite here because ParseNumber rejects the rest. For example, spread = 200 returns
  // 180 and leaves a note.
  float Clamp(float v, float lo, float hi) {
    if (v >= lo && v <= hi) return v;
    Note(std::string(key_) + " = " + std::string(value_) + ": clamped to the range");
    return std::clamp(v, lo, hi);
  }

  float Number(float fallback, float lo, float hi) {
    float v = 0.0f;
    if (!ParseNumber(value_, v)) {
      Invalid();
      return fallback;
    }
    return Clamp(v, lo, hi);
  }
  // Parsed and clamped as a float, then rounded half away from zero: "2.5" gives 3.
  int Int(int fallback, int lo, int hi) {
    float v = Number(static_cast<float>(fallback), static_cast<float>(lo), static_cast<float>(hi));
    return static_cast<int>(std::lround(v));
  }
  // Reads up to `count` numbers; false (and the default kept) when any is bad.
  bool Numbers(float* out, size_t count, size_t& read) {
    std::vector<std::string_view> items = SplitItems(value_);
    // More items than `count` is an error. Elements of `out` may be written before a later item
    // fails, but every caller then returns without using them.
    if (items.empty() || items.size() > count) {
      Invalid();
      return false;
    }
    for (size_t i = 0; i < items.size(); ++i) {
      if (!ParseNumber(items[i], out[i])) {
        Invalid();
        return false;
      }
    }
    read = items.size();
    return true;
  }
  Range MinMax(Range fallback, float lo, float hi) {
    float v[2] = {0.0f, 0.0f};
    size_t n = 0;
    if (!Numbers(v, 2, n)) return fallback;
    // One number sets both ends. Each end is clamped on its own, then the two are ordered, so "5
    // 2" gives {2, 5}.
    if (n == 1) v[1] = v[0];
    Range r{Clamp(v[0], lo, hi), Clamp(v[1], lo, hi)};
    if (r.min > r.max) std::swap(r.min, r.max);
    return r;
  }
  // Two numbers; a single one sets the first (and the second too when `same`).
  void Pair(float& a, float& b, float lo, float hi, bool same) {
    float v[2] = {0.0f, 0.0f};
    size_t n = 0;
    if (!Numbers(v, 2, n)) return;
    a = Clamp(v[0], lo, hi);
    // For extent, "10" gives 10 by 10; for gravity, "10" gives 10 and 0.
    b = n == 2 ? Clamp(v[1], lo, hi) : (same ? a : 0.0f);
  }

  void ReadTexture() {
    desc_.texture = std::string(value_);
    // rfind at position 0 tests for a prefix, so "file:" names skip the built-in check. An unknown
    // name is still stored.
    if (desc_.texture.rfind("file:", 0) != 0 && !IsBuiltinTexture(desc_.texture)) {
      Note("texture = " + desc_.texture + ": no such built-in texture, soft_dot drawn");
    }
  }
  void ReadBlend() {
    // Exact, case-sensitive names; anything else keeps the earlier blend and leaves a note.
    if (value_ == "alpha") desc_.blend = Blend::Alpha;
    else if (value_ == "additive") desc_.blend = Blend::Additive;
    else if (value_ == "add") desc_.blend = Blend::Add;
    else if (value_ == "premultiplied") desc_.blend = Blend::Premultiplied;
    else Invalid();
  }
  void ReadShape() {
    if (value_ == "point") desc_.shape = Shape::Point;
    else if (value_ == "line") desc_.shape = Shape::Line;
    else if (value_ == "box") desc_.shape = Shape::Box;
    else if (value_ == "circle") desc_.shape = Shape::Circle;
    else Invalid();
  }
  void ReadTimes() {
    float v[kMaxColorKeys];
    size_t n = 0;
    if (!Numbers(v, kMaxColorKeys, n)) return;
    // The times are replaced only after every number has parsed.
    times_.clear();
    for (size_t i = 0; i < n; ++i) times_.push_back(Clamp(v[i], 0.0f, 1.0f));
  }
  // All or nothing: one bad item keeps the previous colours, and more than kMaxColorKeys items is
  // invalid.
  void ReadColors() {
    std::vector<std::string_view> items = SplitItems(value_);
    if (items.empty() || items.size() > static_cast<size_t>(kMaxColorKeys)) return Invalid();
    std::vector<uint32_t> colors;
    for (std::string_view item : items) {
      uint32_t argb = 0;
      if (!ParseHexColor(item, argb)) return Invalid();
      colors.push_back(argb);
    }
    colors_ = colors;
  }
  void ReadFrames() {
    float v[3] = {1.0f, 1.0f, 0.0f};
    size_t n = 0;
    if (!Numbers(v, 3, n)) return;
    // "4 2 12" gives 4 columns, 2 rows and 12 per second, while "4" gives 4 by 1 with rate 0.
    // Rounding comes before clamping, so "0.4" becomes 0, is clamped to 1 and leaves a note.
    desc_.frameColumns = static_cast<int>(Clamp(std::round(v[0]), 1.0f, 16.0f));
    desc_.frameRows = n > 1 ? static_cast<int>(Clamp(std::round(v[1]), 1.0f, 16.0f)) : 1;
    desc_.frameRate = n > 2 ? Clamp(v[2], 0.0f, 120.0f) : 0.0f;
  }

  EmitterDesc& desc_;
  std::string& message_;
  // These views point into the caller's text and are valid only while ParseEffect runs.
  std::string_view key_;
  std::string_view value_;
  std::vector<std::string> seen_;
  // Kept apart until Finish, because the two keys may come in either order.
  std::vector<float> times_;
  std::vector<uint32_t> colors_;
};

// None holds until the first header. Lines in an Unknown section are dropped.
enum class Section { None, Effect, Emitter, Unknown };

struct Parser {
  EffectDesc& effect;
  std::string& message;
  Section section = Section::None;
  // Reads the emitter section in progress; ended before the next header, so
  // its reference into the emitter vector never outlives a reallocation.
  std::optional<EmitterReader> reader;

  // Finish must write the colour keys into the emitter before the reader holding its reference is
  // reset.
  void EndSection() {
    if (reader) reader->Finish();
    reader.reset();
  }

  bool Header(std::string_view name) {
    EndSection();
    // Any other first header fails, whatever its name.
    if (section == Section::None && name != "effect") return Fail("the first section must be [effect]");
    if (name == "effect") {
      if (section != Section::None) return Fail("a second [effect] section");
      section = Section::Effect;
    } else if (name == "emitter") {
      if (effect.emitters.size() >= static_cast<size_t>(kMaxEmittersPerFile)) return Fail("more than 32 emitters");
      section = Section::Emitter;
      effect.emitters.emplace_back();
      // Default names count from 1 in file order: the third emitter gets "emitter3".
      effect.emitters.back().name = "emitter" + std::to_string(effect.emitters.size());
      reader.emplace(effect.emitters.back(), message);
    } else {
      section = Section::Unknown;
      // Only noted when no earlier message exists; the parse goes on.
      if (message.empty()) message = "[" + std::string(name) + "]: unknown section ignored";
    }
    return true;
  }

  bool Line(std::string_view key, std::string_view value) {
    if (section == Section::None) return Fail("the first section must be [effect]");
    // Version is checked only in [effect]. "2.0" is read as 2, while "1.5", "0" or text fail. In
    // [effect] the reader is empty, so other keys there are ignored.
    if (section == Section::Effect && key == "version") {
      float v = 0.0f;
      if (!ParseNumber(value, v) || v != std::floor(v) || v < 1.0f) return Fail("version must be a whole number from 1");
      if (v > static_cast<float>(kFormatVersion)) return Fail("version " + std::string(value) + " is newer than this kit reads");
      effect.version = static_cast<int>(v);
    }
    if (reader) reader->Read(key, value);
    return true;
  }

  bool Finish() {
    EndSection();
    // Reached only when no header was ever seen, including empty or null text.
    if (section == Section::None) return Fail("no [effect] section");
    for (size_t i = 0; i < effect.emitters.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        // Default and explicit names can clash: an emitter named "emitter2" followed by an unnamed
        // second one fails here.
        if (effect.emitters[j].name == effect.emitters[i].name) {
          return Fail("two emitters named " + effect.emitters[i].name);
        }
      }
    }
    return true;
  }

  bool Fail(const std::string& what) {
    // Overwrites any earlier note, so the message always ends up holding the error that stopped
    // the parse.
    message = what;
    return false;
  }
};

}  // namespace

bool ParseEffect(const char* text, size_t size, EffectDesc& effect, std::string& message) {
  // The outputs are reset first; after a failure, `effect` keeps whatever was read up to that
  // point.
  effect = EffectDesc();
  message.clear();
  Parser parser{effect, message, Section::None, std::nullopt};
  // Null text is read as empty and then fails because it has no [effect] section.
  const std::string_view all = WithoutUtf8Mark(std::string_view(text ? text : "", text ? size : 0));
  size_t pos = 0;
  // The `<=` lets a last line with no final newline be read. After a final newline, `pos` becomes
  // size + 1 and the loop ends.
  while (pos <= all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    pos = end + 1;
    // A ';' anywhere cuts the line, including inside a value.
    line = Trim(line.substr(0, line.find(';')));
    // Drops lines such as "[]" and "a=", while "[a]" with three characters is kept.
    if (line.size() <= 2) continue;
    bool ok = true;
    // The name between brackets is not trimmed, so "[ effect ]" is an unknown name.
    if (line.front() == '[' && line.back() == ']') {
      ok = parser.Header(line.substr(1, line.size() - 2));
    } else if (size_t eq = line.find('='); eq != std::string_view::npos) {
      ok = parser.Line(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    // The first failure stops the parse, and Finish is never reached.
    if (!ok) return false;
  }
  return parser.Finish();
}

}  // namespace particlekit
