#pragma once
// A sound recipe: instruments and the notes they play, read from the small
// text files under content/sounds/ and content/music/.
#include <string>
#include <vector>

enum class Wave { Sine, Triangle, Square, Saw, Pluck, Bell, Keys, Mallet, Noise, Kick, Snare, Hat };

struct Instrument {
  std::string name;
  Wave wave = Wave::Sine;
  float attack = 0.005f;   // seconds to full level
  float decay = 0.0f;      // seconds to fall to 37 % after the attack; 0 holds
  float release = 0.05f;   // seconds of fade after the note's length
  float gain = 0.5f;
  float pan = 0.0f;        // -1 left .. 1 right
  float detune = 0.0f;     // cents of a second, chorusing oscillator
  float vibrato = 0.0f;    // cents of a slow pitch wobble
  float cutoff = 0.0f;     // Hz of a gentle low-pass; 0 for none
};

struct NoteEvent {
  float start = 0;         // seconds
  float length = 0;        // seconds the note is held
  float freq = 440;        // Hz at the start
  float freqEnd = 440;     // Hz at the end of the length (a glide)
  float velocity = 1;
  int instrument = 0;
};

struct Recipe {
  int rate = 22050;
  int channels = 1;
  float length = 0;        // seconds; 0: until the last note has rung out
  float tempo = 0;         // beats per minute, for "play" lines
  bool loop = false;       // tails wrap to the start, so the file loops seamlessly
  float echoDelay = 0, echoFeedback = 0, echoMix = 0;
  float peak = 0.7f;       // the loudest sample after normalising
  float quality = 0.4f;    // Vorbis quality
  std::vector<Instrument> instruments;
  std::vector<NoteEvent> notes;
};

// False with a message naming the line when the text is not a valid recipe.
bool ParseRecipe(const std::string& text, Recipe& recipe, std::string& error);
// Frequency of a note name such as "A4", "F#3" or "Bb5", or of a number in Hz;
// 0 when the word is neither.
float NoteFrequency(const std::string& word);
// The whole sound, channels interleaved, samples within -peak..peak.
std::vector<float> RenderRecipe(const Recipe& recipe);
