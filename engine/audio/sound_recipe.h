// A sound recipe: the data a synthesised clip is made from (assets/sounds/NAME.yaml).
// The file format is documented in assets/sounds/README.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/load_context.h"

namespace hw {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level (0..1).
struct Envelope {
  float attack = 0.005f;
  float decay = 0;
  float sustain = 1;
  float release = 0.01f;
};

// A slow wobble: `rate` in Hz, `depth` a fraction (of the amplitude or of the frequency).
struct Lfo {
  float rate = 0;
  float depth = 0;
  bool active() const { return rate > 0 && depth > 0; }
};

// How one voice sounds, whatever note it plays.
struct Instrument {
  Wave wave = Wave::Sine;
  float gain = 1;
  Envelope envelope;
  Lfo tremolo;
  Lfo vibrato;
  float duty = 0.5f;             // square waves: the share of a cycle spent high
  std::vector<float> harmonics;  // sine waves: amplitudes of partials 1, 2, 3...; empty = {1}
  float lowpass = 0;             // Hz; 0 = none
  float highpass = 0;            // Hz; 0 = none
};

// One oscillator over a stretch of the clip, with an optional pitch sweep.
struct Layer {
  Instrument sound;
  float freqStart = 440;
  float freqEnd = 440;  // equal to freqStart: no sweep (sweeps are exponential)
  float start = 0;      // seconds into the clip
  float length = -1;    // seconds; negative: to the end of the clip
  float repeat = 0;     // seconds; > 0 retriggers the envelope and sweep every `repeat`
};

// One note (or chord) of a track: start and length in beats; no frequency is a rest.
struct Note {
  std::vector<float> freqs;
  double beat = 0;
  double beats = 1;
};

struct Track {
  Instrument instrument;
  std::vector<Note> notes;
  double beats() const { return notes.empty() ? 0 : notes.back().beat + notes.back().beats; }
};

struct SoundRecipe {
  double duration = 0;  // seconds
  float volume = 0.5f;  // peak level of the rendered clip (0..1)
  bool loop = false;    // rendered to loop seamlessly
  float lowpass = 0;    // Hz over the whole mix; 0 = none
  unsigned seed = 1;    // noise seed, so a clip renders the same every time
  std::vector<Layer> layers;
  double tempo = 120;  // beats per minute, for tracks
  std::vector<Track> tracks;
};

// Limits that keep a recipe small enough to render at start-up.
namespace recipe_limits {
constexpr double kMaxDuration = 30;
constexpr std::size_t kMaxLayers = 32;
constexpr std::size_t kMaxTracks = 8;
constexpr std::size_t kMaxNotes = 2048;
constexpr std::size_t kMaxChord = 8;
constexpr std::size_t kMaxHarmonics = 16;
}  // namespace recipe_limits

struct RecipeResult {
  std::optional<SoundRecipe> recipe;  // set only when there is no error
  std::vector<LoadError> errors;      // each with file, line and the key that is wrong
};

// Parses recipe text; `file` names it in errors. Never throws.
RecipeResult parseSoundRecipe(std::string_view text, const std::string& file);

// A note name ("C4", "F#3", "Bb5") to its frequency in Hz (A4 = 440); nullopt if not a note.
std::optional<float> noteFrequency(std::string_view name);

}  // namespace hw
