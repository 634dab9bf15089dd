// The synthesiser behind the recipes: band-limited oscillators, a plucked
// string, FM bells and keys, mallets and drums, shaped by simple envelopes, panned,
// mixed, given a soft echo and normalised.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/mksound/recipe.h"

namespace {

constexpr float TwoPi = 6.2831853f;

// Deterministic noise, so the built files are the same on every build.
struct Noise {
  // The seed is fixed; Voice mixes the note's start time into it, so notes differ from one another
  // but repeat exactly on every build.
  uint32_t state = 0x12345678u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Xorshift state divided by 2^31, minus 1, maps the 32-bit range onto -1..1.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

struct OnePole {
  float a = 1, y = 0;
  // One-pole low-pass: y moves a fraction a toward x on each sample. The default a = 1 passes the
  // input through unchanged.
  void SetCutoff(float hz, float rate) { a = 1.0f - std::exp(-TwoPi * hz / rate); }
  float Run(float x) { return y += a * (x - y); }
};

float Envelope(const Instrument& inst, float t, float length) {
  // The attack is a linear ramp; an attack of 0 starts at full level.
  float level = inst.attack > 0 && t < inst.attack ? t / inst.attack : 1.0f;
  // After the attack, the level falls exponentially with time constant decay.
  if (inst.decay > 0 && t > inst.attack) level *= std::exp(-(t - inst.attack) / inst.decay);
  // Past the held length the level fades linearly to 0 over release: with a release of 0.05, at
  // 0.025 s past the length it is halved. A release of 0 cuts the note at once.
  if (t > length) level *= inst.release > 0 ? std::max(0.0f, 1.0f - (t - length) / inst.release) : 0.0f;
  return level;
}

// Sum of sine harmonics up to the Nyquist limit: odd ones for a square wave.
float Additive(float phase, float freq, float rate, bool oddOnly) {
  float sum = 0;
  // Harmonics stop below 0.45 of the rate and at 14: at 22050 Hz and 1000 Hz that is 9, and the
  // square wave uses 1, 3, 5, 7 and 9. The fundamental stays even above the limit.
  const int most = std::min(14, static_cast<int>(rate * 0.45f / freq));
  for (int n = 1; n <= std::max(1, most); n += oddOnly ? 2 : 1)
    sum += std::sin(TwoPi * phase * static_cast<float>(n)) / static_cast<float>(n);
  return sum * (oddOnly ? 0.8f : 0.55f);
}

float Oscillator(Wave wave, float phase, float freq, float rate) {
  switch (wave) {
    // Four times the distance to the nearest whole phase, minus 1: phase 0 gives -1 and phase 0.5
    // gives 1.
    case Wave::Triangle: return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f;
    case Wave::Square: return Additive(phase, freq, rate, true);
    case Wave::Saw: return Additive(phase, freq, rate, false);
    default: return std::sin(TwoPi * phase);
  }
}

class Voice {
 public:
  Voice(const Instrument& inst, const NoteEvent& note, float rate)
      : inst_(inst), note_(note), rate_(rate) {
    lowPass_.SetCutoff(inst.cutoff > 0 ? inst.cutoff : rate * 0.49f, rate);
    hatPass_.SetCutoff(6000, rate);
    // The start time in milliseconds, spread by a multiplier, gives each note its own noise
    // sequence while keeping it reproducible.
    noise_.state ^= static_cast<uint32_t>(note.start * 1000.0f) * 2654435761u + 1;
    // The string's delay line must be filled before the first Sample call.
    if (inst.wave == Wave::Pluck) StartString();
  }
  float Duration() const { return note_.length + inst_.release; }
  float Sample(float t) {
    const float glide = note_.length > 0 ? std::min(1.0f, t / note_.length) : 1.0f;
    // The glide is exponential: halfway through a glide from 220 to 440 Hz the pitch is about 311
    // Hz.
    float freq = note_.freq * std::pow(note_.freqEnd / note_.freq, glide);
    if (inst_.vibrato > 0)
      freq *= std::pow(2.0f, inst_.vibrato / 1200.0f * std::sin(TwoPi * 5.0f * t) * std::min(1.0f, t / 0.3f));
    phase_ += freq / rate_;
    // The phase is kept within 0..1 so that float precision holds over long notes.
    phase_ -= std::floor(phase_);
    float x = Raw(t, freq);
    if (inst_.cutoff > 0) x = lowPass_.Run(x);
    return x * Envelope(inst_, t, note_.length) * inst_.gain * note_.velocity;
  }

 private:
  float Raw(float t, float freq) {
    switch (inst_.wave) {
      case Wave::Pluck: return StringStep();
      case Wave::Bell: {
        // FM with the modulator at 3.5 times the carrier gives an inharmonic tone; its index falls
        // from 2.45 toward 0.25, so the strike is the brightest part.
        const float index = 2.2f * std::exp(-t / 0.25f) + 0.25f;
        return std::sin(TwoPi * phase_ + index * std::sin(TwoPi * phase_ * 3.5f));
      }
      case Wave::Keys: {  // a soft, harmonic FM piano for melodies
        const float index = 1.3f * std::exp(-t / 0.35f) + 0.15f;
        // Here the modulator equals the carrier, so the partials stay harmonic.
        return std::sin(TwoPi * phase_ + index * std::sin(TwoPi * phase_));
      }
      case Wave::Mallet:
        return std::sin(TwoPi * phase_) + 0.3f * std::exp(-t / 0.03f) * std::sin(TwoPi * phase_ * 4.0f) +
               0.15f * std::exp(-t / 0.01f) * std::sin(TwoPi * phase_ * 9.8f);
      case Wave::Noise: return noise_.Next();
      case Wave::Kick: {
        // The kick keeps its own phase, with the pitch starting at 3.5 times freq and falling to
        // freq over a few tens of milliseconds.
        kickPhase_ += freq * (1.0f + 2.5f * std::exp(-t / 0.03f)) / rate_;
        return std::sin(TwoPi * kickPhase_);
      }
      case Wave::Snare:
        // Two separate noise draws, one of them low-passed and halved, give the snare's rattle; a
        // fast-decaying tone at the note's pitch adds the body.
        return 0.65f * (noise_.Next() - hatPass_.Run(noise_.Next()) * 0.5f) +
               0.5f * std::exp(-t / 0.04f) * std::sin(TwoPi * phase_);
      case Wave::Hat: {
        const float n = noise_.Next();
        // Noise minus its 6 kHz low-pass leaves only the high band.
        return n - hatPass_.Run(n);
      }
      default: break;
    }
    float x = Oscillator(inst_.wave, phase_, freq, rate_);
    if (inst_.detune != 0) {
      // The second oscillator runs detune cents sharp and is averaged with the first.
      phase2_ += freq * std::pow(2.0f, inst_.detune / 1200.0f) / rate_;
      phase2_ -= std::floor(phase2_);
      x = 0.5f * (x + Oscillator(inst_.wave, phase2_, freq, rate_));
    }
    return x;
  }
  // A plucked string: a delay line of one period, started with soft noise and
  // averaged on every pass, so the high partials die first.
  void StartString() {
    // One period in samples, rounded: 22050 / 440 = 50.1 gives 50. At least 2.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(rate_ / note_.freq + 0.5f));
    line_.resize(period);
    OnePole soften;
    soften.SetCutoff(std::min(rate_ * 0.45f, note_.freq * 8.0f), rate_);
    for (float& s : line_) s = soften.Run(noise_.Next());
    const float decay = inst_.decay > 0 ? inst_.decay : 1.0f;
    // A stored sample is revisited freq times a second, so after decay seconds the loss alone has
    // scaled it by e^-1; the averaging removes more on top.
    loss_ = std::exp(-1.0f / (decay * note_.freq));
  }
  float StringStep() {
    const size_t next = (pos_ + 1) % line_.size();
    const float out = line_[pos_];
    // Averaging a sample with its neighbour on each pass is what makes the high partials fade
    // first.
    line_[pos_] = loss_ * 0.5f * (line_[pos_] + line_[next]) * 1.0f;
    pos_ = next;
    return out * 2.5f;
  }

  // This is a reference, so the Instrument must outlive the Voice; MixNote keeps both inside one
  // call.
  const Instrument& inst_;
  NoteEvent note_;
  float rate_;
  float phase_ = 0, phase2_ = 0, kickPhase_ = 0;
  OnePole lowPass_, hatPass_;
  Noise noise_;
  std::vector<float> line_;
  size_t pos_ = 0;
  float loss_ = 1;
};

float EchoTail(const Recipe& r) {
  if (r.echoMix <= 0 || r.echoFeedback <= 0) return 0;
  // The tail lasts until the echoes fall to 0.001: a delay of 0.25 s with feedback 0.5 gives
  // 0.25*ln(0.001)/ln(0.5) ≈ 2.5 s, capped at 2.
  return std::min(2.0f, r.echoDelay * std::log(0.001f) / std::log(r.echoFeedback));
}

size_t TotalFrames(const Recipe& r) {
  // An explicit length wins; otherwise the latest note end plus release, the echo tail and 10 ms
  // set the length.
  float seconds = r.length;
  if (seconds <= 0) {
    for (const NoteEvent& n : r.notes)
      seconds = std::max(seconds, n.start + n.length + r.instruments[static_cast<size_t>(n.instrument)].release);
    seconds += EchoTail(r) + 0.01f;
  }
  return static_cast<size_t>(seconds * static_cast<float>(r.rate));
}

void MixNote(const Recipe& r, const NoteEvent& note, std::vector<float>& out, size_t frames) {
  const Instrument& inst = r.instruments[static_cast<size_t>(note.instrument)];
  Voice voice(inst, note, static_cast<float>(r.rate));
  // The start and duration are truncated to whole frames.
  const size_t first = static_cast<size_t>(note.start * static_cast<float>(r.rate));
  const size_t count = static_cast<size_t>(voice.Duration() * static_cast<float>(r.rate));
  // Equal-power pan: pan -1, 0 and 1 give angles 0, π/4 and π/2, and the √2 factor makes the
  // centre gain 1 on each side. Mono uses gain 1.
  const float angle = (std::clamp(inst.pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  const float gains[2] = {r.channels == 2 ? std::cos(angle) * 1.41421f : 1.0f,
                          std::sin(angle) * 1.41421f};
  for (size_t i = 0; i < count; ++i) {
    size_t frame = first + i;
    // A tail past the end wraps onto the start in a loop and is cut otherwise.
    if (frame >= frames) {
      if (!r.loop) break;
      frame %= frames;
    }
    // Voice time counts from the note's own start, so wrapping does not change the sound.
    const float x = voice.Sample(static_cast<float>(i) / static_cast<float>(r.rate));
    for (int c = 0; c < r.channels; ++c)
      out[frame * static_cast<size_t>(r.channels) + static_cast<size_t>(c)] += x * gains[c];
  }
}

// A cross-fed delay: on two channels each echo comes back on the other side.
// A loop runs it twice over the buffer so the echo carries across the seam.
void ApplyEcho(const Recipe& r, std::vector<float>& pcm) {
  if (r.echoMix <= 0) return;
  const size_t ch = static_cast<size_t>(r.channels);
  const size_t delay = std::max<size_t>(1, static_cast<size_t>(r.echoDelay * static_cast<float>(r.rate)));
  std::vector<float> line(delay * ch, 0.0f);
  const std::vector<float> dry = pcm;
  size_t pos = 0;
  // In a loop, pass 0 only fills the delay line from the buffer's end; pass 1 writes the output,
  // so echoes from the end land on the start.
  for (int pass = r.loop ? 0 : 1; pass < 2; ++pass) {
    for (size_t f = 0; f < dry.size() / ch; ++f) {
      // The taps are the first and last channels of the delayed frame; in mono both are the same
      // sample.
      float taps[2] = {line[pos * ch], line[pos * ch + ch - 1]};
      for (size_t c = 0; c < ch; ++c) {
        const float x = dry[f * ch + c];
        if (pass == 1) pcm[f * ch + c] = x + r.echoMix * taps[c];
        // Each channel feeds back the opposite channel's tap, which makes the echo alternate
        // sides; in mono ch-1-c is 0.
        line[pos * ch + c] = x + r.echoFeedback * taps[ch - 1 - c];
      }
      pos = (pos + 1) % delay;
    }
  }
}

}  // namespace

std::vector<float> RenderRecipe(const Recipe& recipe) {
  const size_t frames = TotalFrames(recipe);
  std::vector<float> pcm(frames * static_cast<size_t>(recipe.channels), 0.0f);
  if (frames == 0) return pcm;
  for (const NoteEvent& note : recipe.notes) MixNote(recipe, note, pcm, frames);
  ApplyEcho(recipe, pcm);
  float loudest = 0;
  for (float s : pcm) loudest = std::max(loudest, std::fabs(s));
  // Scaling makes the loudest sample exactly peak; silent output is left at zero.
  if (loudest > 0)
    for (float& s : pcm) s *= recipe.peak / loudest;
  return pcm;
}
