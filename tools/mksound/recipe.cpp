/*
 * Parses a sound recipe line by line into a Recipe. Each line is split into words and dispatched
 * on its first word to the instrument, tone or play parser; any other first word is read as a
 * single setting. Instruments must be defined before the tone and play lines that name them, and
 * tempo must come before play and bars, because those look it up when they are read. Parsing stops
 * at the first bad line, and the error is prefixed with that line's number. NoteFrequency turns
 * pitch names or plain Hz into the frequencies the parsers store.
 */
#include "tools/mksound/recipe.h"

#include <cmath>
#include <sstream>

#include "engine/data/numbers.h"

namespace {

struct WaveName {
  const char* name;
  Wave wave;
};
// ParseInstrument scans this table linearly to turn a wave word into its Wave value.
const WaveName waveNames[] = {
    {"sine", Wave::Sine},     {"triangle", Wave::Triangle}, {"square", Wave::Square},
    {"saw", Wave::Saw},       {"pluck", Wave::Pluck},       {"bell", Wave::Bell},
    {"keys", Wave::Keys},
    {"mallet", Wave::Mallet}, {"noise", Wave::Noise},       {"kick", Wave::Kick},
    {"snare", Wave::Snare},   {"hat", Wave::Hat},
};

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word && word[0] != '#') words.push_back(word);
  return words;
}

bool Number(const std::string& word, float& value) { return TryParseFloat(word.c_str(), value); }

int FindInstrument(const Recipe& recipe, const std::string& name) {
  for (size_t i = 0; i < recipe.instruments.size(); ++i)
    if (recipe.instruments[i].name == name) return static_cast<int>(i);
  return -1;
}

bool ParseInstrument(const std::vector<std::string>& w, Recipe& recipe, std::string& error) {
  // The line is NAME and WAVE followed by key/value pairs, so its word count must be odd:
  // "instrument lead saw gain 0.4" has 5 words. Each comma expression stores the message and
  // returns false.
  if (w.size() < 3 || w.size() % 2 == 0) return error = "instrument NAME WAVE [key value]...", false;
  Instrument inst;
  inst.name = w[1];
  bool known = false;
  for (const WaveName& wn : waveNames)
    if (w[2] == wn.name) inst.wave = wn.wave, known = true;
  if (!known) return error = "unknown wave " + w[2], false;
  struct Key {
    const char* name;
    float* field;
  } keys[] = {{"attack", &inst.attack}, {"decay", &inst.decay},   {"release", &inst.release},
              {"gain", &inst.gain},     {"pan", &inst.pan},       {"detune", &inst.detune},
              {"vibrato", &inst.vibrato}, {"cutoff", &inst.cutoff}};
  for (size_t i = 3; i + 1 < w.size(); i += 2) {
    float* field = nullptr;
    for (const Key& k : keys)
      if (w[i] == k.name) field = k.field;
    if (!field || !Number(w[i + 1], *field)) return error = "bad instrument setting " + w[i], false;
  }
  // The duplicate check runs after the settings are read, so a bad setting is reported before a
  // duplicate name.
  if (FindInstrument(recipe, inst.name) >= 0) return error = "instrument defined twice", false;
  recipe.instruments.push_back(inst);
  return true;
}

// tone START DUR INSTRUMENT FREQ [to FREQ] [vel V], times in seconds.
bool ParseTone(const std::vector<std::string>& w, Recipe& recipe, std::string& error) {
  NoteEvent note;
  if (w.size() < 5 || !Number(w[1], note.start) || !Number(w[2], note.length))
    return error = "tone START DUR INSTRUMENT FREQ [to FREQ] [vel V]", false;
  note.instrument = FindInstrument(recipe, w[3]);
  // Without "to", freqEnd equals freq, and the note has no glide.
  note.freq = note.freqEnd = NoteFrequency(w[4]);
  if (note.instrument < 0 || note.freq <= 0) return error = "unknown instrument or pitch", false;
  for (size_t i = 5; i + 1 < w.size(); i += 2) {
    bool ok = false;
    // The assignment stores freqEnd and tests it in the same step; a pitch of 0 means the word was
    // not a pitch.
    if (w[i] == "to") ok = (note.freqEnd = NoteFrequency(w[i + 1])) > 0;
    if (w[i] == "vel") ok = Number(w[i + 1], note.velocity);
    if (!ok) return error = "bad tone setting " + w[i], false;
  }
  recipe.notes.push_back(note);
  return true;
}

// One melody token: NOTE[+NOTE...]:BEATS[:VELOCITY], or r:BEATS for a rest.
bool ParseMelodyToken(const std::string& token, float beat, float secondsPerBeat, int instrument,
                      Recipe& recipe, float& beats) {
  std::vector<std::string> parts;
  std::istringstream in(token);
  std::string part;
  while (std::getline(in, part, ':')) parts.push_back(part);
  float velocity = 1;
  // Beats must be positive even for a rest, so "r:0" is rejected.
  if (parts.size() < 2 || parts.size() > 3 || !Number(parts[1], beats) || beats <= 0) return false;
  if (parts.size() == 3 && !Number(parts[2], velocity)) return false;
  // A rest adds no note; it only advances the caller's position by beats.
  if (parts[0] == "r") return true;
  std::istringstream chord(parts[0]);
  // Each '+'-separated pitch becomes its own note with the same start, length and velocity:
  // "C4+E4+G4:2" gives three notes of two beats each.
  while (std::getline(chord, part, '+')) {
    NoteEvent note;
    note.start = beat * secondsPerBeat;
    note.length = beats * secondsPerBeat;
    note.freq = note.freqEnd = NoteFrequency(part);
    note.velocity = velocity;
    note.instrument = instrument;
    if (note.freq <= 0) return false;
    recipe.notes.push_back(note);
  }
  return true;
}

// play INSTRUMENT BEAT [xCOUNT/EVERY] TOKENS...: a melody in beats.
bool ParsePlay(const std::vector<std::string>& w, Recipe& recipe, std::string& error) {
  float beat = 0;
  if (w.size() < 4 || recipe.tempo <= 0 || !Number(w[2], beat))
    return error = "play INSTRUMENT BEAT [xN/B] NOTE:BEATS... (after tempo)", false;
  const int instrument = FindInstrument(recipe, w[1]);
  if (instrument < 0) return error = "unknown instrument " + w[1], false;
  size_t first = 3;
  float count = 1, every = 0;
  // Words from the stream are never empty, so w[3][0] exists.
  if (w[3][0] == 'x') {
    const size_t slash = w[3].find('/');
    // For example, "x4/8" plays the tokens four times, each pass starting 8 beats after the one
    // before.
    if (slash == std::string::npos || !Number(w[3].substr(1, slash - 1), count) ||
        !Number(w[3].substr(slash + 1), every) || count < 1)
      return error = "repeat is xCOUNT/EVERY", false;
    first = 4;
  }
  // At 120 bpm a beat lasts 0.5 s.
  const float secondsPerBeat = 60.0f / recipe.tempo;
  // The count is truncated to a whole number, so x2.5 plays twice.
  for (int r = 0; r < static_cast<int>(count); ++r) {
    float at = beat + static_cast<float>(r) * every;
    for (size_t i = first; i < w.size(); ++i) {
      float beats = 0;
      if (!ParseMelodyToken(w[i], at, secondsPerBeat, instrument, recipe, beats))
        return error = "bad note " + w[i], false;
      // Within a pass each token advances the position by its beats; each new pass starts at beat
      // + r*every, not where the previous pass ended.
      at += beats;
    }
  }
  return true;
}

bool ParseSetting(const std::vector<std::string>& w, Recipe& recipe, std::string& error) {
  const std::string& key = w[0];
  float a = 0, b = 0, c = 0;
  // "loop" takes no value; the assignment returns true.
  if (key == "loop" && w.size() == 1) return recipe.loop = true;
  if (key == "echo" && w.size() == 4 && Number(w[1], a) && Number(w[2], b) && Number(w[3], c)) {
    recipe.echoDelay = a, recipe.echoFeedback = b, recipe.echoMix = c;
    // Echo values are stored before they are checked; a failure ends the parse anyway.
    return a > 0 && b >= 0 && b < 1 ? true : (error = "echo DELAY FEEDBACK(<1) MIX", false);
  }
  // Every other setting is exactly a key and one number.
  if (w.size() != 2 || !Number(w[1], a)) return error = "unknown line " + key, false;
  if (key == "rate" && a >= 8000 && a <= 48000) return recipe.rate = static_cast<int>(a), true;
  if (key == "channels" && (a == 1 || a == 2)) return recipe.channels = static_cast<int>(a), true;
  if (key == "length" && a > 0) return recipe.length = a, true;
  if (key == "tempo" && a > 0) return recipe.tempo = a, true;
  if (key == "peak" && a > 0 && a <= 1) return recipe.peak = a, true;
  if (key == "quality" && a >= -0.1f && a <= 1) return recipe.quality = a, true;
  // A bar counts as four beats: 8 bars at 120 bpm give 8*4*60/120 = 16 seconds. A later length
  // line overwrites the value.
  if (key == "bars" && a > 0 && recipe.tempo > 0) return recipe.length = a * 4 * 60 / recipe.tempo, true;
  return error = "bad value for " + key, false;
}

}  // namespace

float NoteFrequency(const std::string& word) {
  // Semitones above C for each letter, indexed by letter - 'A'.
  static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (word.empty()) return 0;
  const char letter = word[0];
  if (letter >= 'A' && letter <= 'G') {
    int semitone = semitones[letter - 'A'];
    size_t i = 1;
    if (i < word.size() && word[i] == '#') ++semitone, ++i;
    else if (i < word.size() && word[i] == 'b') --semitone, ++i;
    // Exactly one octave digit from 0 to 8 must end the word, so "C" and "C10" give 0.
    if (i + 1 != word.size() || word[i] < '0' || word[i] > '8') return 0;
    // With this numbering, "A4" is (4+1)*12+9 = 69, which gives 440 Hz; "C4" is 60, about 261.6
    // Hz; "Cb4" is 59, the same pitch as B3.
    const int midi = (word[i] - '0' + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
  }
  // Words that do not start with A to G are read as a plain frequency in Hz.
  float hz = 0;
  return Number(word, hz) && hz > 0 ? hz : 0;
}

bool ParseRecipe(const std::string& text, Recipe& recipe, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    bool ok;
    if (w[0] == "instrument") ok = ParseInstrument(w, recipe, error);
    else if (w[0] == "tone") ok = ParseTone(w, recipe, error);
    else if (w[0] == "play") ok = ParsePlay(w, recipe, error);
    else ok = ParseSetting(w, recipe, error);
    if (!ok) {
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
  }
  // A recipe needs at least one note, and a loop needs an explicit length or bars, because the
  // wrap point cannot be derived from the notes.
  if (recipe.notes.empty()) return error = "no notes", false;
  if (recipe.loop && recipe.length <= 0) return error = "a loop needs a length", false;
  return true;
}
