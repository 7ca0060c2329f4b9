// Parses and checks sound recipes; every error names the file, the line and the key.
#include "engine/audio/sound_recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "engine/scene/data_node.h"

namespace hw {

// Turns the YAML text of a sound into a checked SoundRecipe. parseSoundRecipe reads the text into
// a node tree and hands it to a RecipeParser, which walks down from the root through layers and
// tracks to instruments and single notes, filling the recipe as it goes. A bad value is recorded
// and the walk goes on, so one pass can report several mistakes, and a recipe with even one error
// is withheld. The note names in tracks go through noteFrequency, which gives equal-tempered
// pitches in Hz with A4 at 440.
std::optional<float> noteFrequency(std::string_view name) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 4) return std::nullopt;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  // The table runs from A while octaves are counted from C, so A and B sit at the top of their
  // octave: A is 9 and B is 11, where C is 0.
  int semitone = kSemitone[letter - 'A'];
  std::size_t i = 1;
  // An accidental may step outside the octave without special handling: Cb4 becomes 60 - 1 = 59,
  // the same pitch as B3, and B#4 becomes 72, the same as C5. Only a lower-case b is a flat,
  // though the letter itself may be in either case.
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // A name that ends before its octave, such as Bb, stops here, before name[i] is read past the
  // end.
  if (i >= name.size()) return std::nullopt;
  bool negative = name[i] == '-';
  if (negative) ++i;
  // Exactly one digit must remain, and it must be the last character, so C10 and C4x are refused.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
    return std::nullopt;
  int octave = (name[i] - '0') * (negative ? -1 : 1);
  int midi = (octave + 1) * 12 + semitone;  // C4 = 60, A4 = 69
  // Twelve semitones double the frequency. Bb5 is semitone 10 in octave 5, so midi is 6 * 12 + 10
  // = 82, and 440 * 2^(13/12) is about 932.3 Hz.
  return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

namespace {

// Walks one recipe document, collecting every error it finds.
class RecipeParser {
 public:
  RecipeParser(const std::string& file, std::vector<LoadError>& errors)
      : file_(file), errors_(errors) {}

  // Fills `out` key by key; a key that is absent or refused leaves the field at the default it
  // came with. Tempo and tracks are read before the length is worked out from them, and the length
  // is settled before the layers' starts are compared with it.
  void parse(const DataNode& root, SoundRecipe& out) {
    if (!root.IsMap()) {
      error(root, "", "a sound recipe is a map of keys (duration, volume, layers, tracks...)");
      return;
    }
    checkKeys(root, "",
              {"duration", "volume", "loop", "lowpass", "seed", "layers", "tempo", "tracks"});
    // Records that the key is present, not that it is valid: a bad duration is reported once by
    // number() and not a second time as missing.
    bool hasDuration = root["duration"].IsDefined();
    if (hasDuration)
      number(root["duration"], "duration", out.duration, 0.01, recipe_limits::kMaxDuration);
    number(root["volume"], "volume", out.volume, 0, 1);
    boolean(root["loop"], "loop", out.loop);
    filter(root["lowpass"], "lowpass", out.lowpass);
    if (DataNode seed = root["seed"]) {
      // Read as a double and then truncated, so 7.9 gives seed 7. The upper limit of 1e9 fits a
      // 32-bit unsigned.
      double s = 1;
      if (number(seed, "seed", s, 0, 1e9)) out.seed = static_cast<unsigned>(s);
    }
    number(root["tempo"], "tempo", out.tempo, 20, 400);
    if (DataNode layers = root["layers"])
      list(layers, "layers", recipe_limits::kMaxLayers,
           [&](const DataNode& n, const std::string& at) { out.layers.push_back(layer(n, at)); });
    if (DataNode tracks = root["tracks"])
      list(tracks, "tracks", recipe_limits::kMaxTracks,
           [&](const DataNode& n, const std::string& at) { out.tracks.push_back(track(n, at)); });
    // Also reached when list() refused the whole list, in which case this error follows the one
    // about the list.
    if (out.layers.empty() && out.tracks.empty()) {
      error(root, "", "a sound needs at least one entry under 'layers' or 'tracks'");
      return;
    }
    // The longest track sets the length: 8 beats at tempo 120 last 8 * 60 / 120 = 4 s. It is used
    // only when the recipe gives no duration.
    double trackSeconds = 0;
    for (const Track& t : out.tracks)
      trackSeconds = std::max(trackSeconds, t.beats() * 60 / out.tempo);
    if (!hasDuration) {
      if (out.tracks.empty()) {
        error(root, "duration", "missing: the clip's length in seconds");
        // Without a length there is nothing to compare the layers' starts with, so the check below
        // is skipped.
        return;
      }
      out.duration = trackSeconds;
      if (trackSeconds > recipe_limits::kMaxDuration)
        error(root["tracks"], "tracks",
              "the notes last " + format(trackSeconds) + " s, more than the " +
                  format(recipe_limits::kMaxDuration) + " s a sound may last");
    }
    // Index i names the same entry in out.layers and in the document, because layer() returns a
    // Layer even for a bad entry and list() visits them in order.
    for (std::size_t i = 0; i < out.layers.size(); ++i) {
      const Layer& l = out.layers[i];
      if (l.start >= out.duration)
        error(root["layers"][i]["start"], "layers[" + std::to_string(i) + "].start",
              "starts at " + format(l.start) + " s, after the sound's end (" +
                  format(out.duration) + " s)");
    }
  }

 private:
  // Reads one entry of `layers`. The instrument's keys sit in the same map as the layer's own, so
  // the key list covers both and instrument() is given the layer's node.
  Layer layer(const DataNode& n, const std::string& at) {
    Layer l;
    if (!n.IsMap()) {
      error(n, at, "a layer is a map (wave, freq, envelope...)");
      return l;
    }
    checkKeys(n, at,
              {"wave", "freq", "start", "length", "repeat", "gain", "envelope", "tremolo",
               "vibrato", "duty", "harmonics", "lowpass", "highpass"});
    // Must come before the frequency: the wave decides the highest frequency allowed and whether
    // `freq` may be left out.
    instrument(n, at, l.sound);
    const double maxFreq = l.sound.wave == Wave::Noise ? 44100 : 16000;
    if (DataNode f = n["freq"]) {
      // A pair sweeps from the first frequency to the second, in either direction, while a single
      // number sets both ends alike and so holds the pitch.
      if (f.IsSequence()) {
        if (f.size() != 2) {
          error(f, at + ".freq", "a sweep is [start, end] in Hz");
        } else {
          number(f[0], at + ".freq[0]", l.freqStart, 20, maxFreq);
          number(f[1], at + ".freq[1]", l.freqEnd, 20, maxFreq);
        }
      } else if (number(f, at + ".freq", l.freqStart, 20, maxFreq)) {
        l.freqEnd = l.freqStart;
      }
    } else if (l.sound.wave == Wave::Noise) {
      l.freqStart = l.freqEnd = 44100;  // white noise: a new value every sample
    } else {
      error(n, at + ".freq", "missing: the frequency in Hz (or [start, end] for a sweep)");
    }
    number(n["start"], at + ".start", l.start, 0, recipe_limits::kMaxDuration);
    number(n["length"], at + ".length", l.length, 0.001, recipe_limits::kMaxDuration);
    number(n["repeat"], at + ".repeat", l.repeat, 0.01, recipe_limits::kMaxDuration);
    return l;
  }

  Track track(const DataNode& n, const std::string& at) {
    Track t;
    if (!n.IsMap()) {
      error(n, at, "a track is a map with 'instrument' and 'notes'");
      return t;
    }
    checkKeys(n, at, {"instrument", "notes"});
    if (DataNode inst = n["instrument"]) {
      if (inst.IsMap()) {
        // The keys are checked here and not in instrument(), which also serves layers, where freq,
        // start and other keys are allowed in the same map.
        checkKeys(inst, at + ".instrument",
                  {"wave", "gain", "envelope", "tremolo", "vibrato", "duty", "harmonics", "lowpass",
                   "highpass"});
        instrument(inst, at + ".instrument", t.instrument);
      } else {
        error(inst, at + ".instrument", "an instrument is a map (wave, envelope, gain...)");
      }
    } else {
      error(n, at + ".instrument", "missing: how the notes sound (wave, envelope, gain...)");
    }
    DataNode notes = n["notes"];
    if (!notes) {
      error(n, at + ".notes", "missing: the notes, as \"C4:1 E4:1 G4+C5:2 R:1\"");
    } else if (notes.IsScalar()) {
      noteLine(notes, at + ".notes", t);
    } else if (notes.IsSequence()) {
      // The lines of a list all append to the same track, so each one carries on where the line
      // before it ended.
      for (std::size_t i = 0; i < notes.size(); ++i) {
        std::string item = at + ".notes[" + std::to_string(i) + "]";
        if (notes[i].IsScalar())
          noteLine(notes[i], item, t);
        else
          error(notes[i], item, "each entry of notes is a line of notes, as \"C4:1 E4:1\"");
      }
    } else {
      error(notes, at + ".notes", "notes are a line of notes or a list of lines");
    }
    return t;
  }

  // "C4:1 E4+G4:0.5 R:2": note names (chords joined by '+', R a rest) and lengths in beats.
  void noteLine(const DataNode& n, const std::string& at, Track& t) {
    std::istringstream words(n.Scalar());
    std::string word;
    while (words >> word) {
      // Counts the notes of the whole track, not of this line. The rest of the line is dropped, so
      // one overlong line gives one error and not one for each extra word.
      if (t.notes.size() >= recipe_limits::kMaxNotes) {
        error(n, at, "more than " + std::to_string(recipe_limits::kMaxNotes) + " notes");
        return;
      }
      Note note;
      // Taken before the note is appended, so the note starts where the track ends so far: in
      // "C4:1 E4:1" the first starts at beat 0 and the second at beat 1.
      note.beat = t.beats();
      auto colon = word.find(':');
      if (colon == std::string::npos) {
        error(n, at, "'" + word + "' has no length: write NOTE:BEATS, as C4:1");
        continue;
      }
      std::string pitch = word.substr(0, colon), length = word.substr(colon + 1);
      double beats = 0;
      // The negated form also refuses NaN, for which both comparisons are false.
      if (!parseNumber(length, beats) || !(beats > 0 && beats <= 64)) {
        error(n, at, "'" + word + "': the length must be a number of beats above 0, at most 64");
        continue;
      }
      note.beats = beats;
      // A rest skips the pitches but is still appended below, with its beats and no frequencies.
      if (pitch != "R") {
        std::size_t from = 0;
        // For E4+G4, the first pass takes "E4" and moves `from` to 3, and the second finds no '+'
        // and takes the rest, "G4". The test is <= so that a trailing '+', as in "E4+", still
        // yields an empty name, which is reported as not a note.
        while (from <= pitch.size()) {
          std::size_t plus = pitch.find('+', from);
          std::string one = pitch.substr(from, plus == std::string::npos ? plus : plus - from);
          if (auto f = noteFrequency(one)) {
            // The lowest note accepted is E0, about 20.6 Hz, as Eb0 is about 19.4; at the top, B9
            // at about 15804 Hz still passes.
            if (*f < 20 || *f > 16000)
              error(n, at, "'" + one + "' is out of the audible range");
            else
              note.freqs.push_back(*f);
          } else {
            error(n, at,
                  "'" + one + "' in '" + word + "' is not a note (C4, F#3, Bb5, or R for a rest)");
          }
          if (plus == std::string::npos) break;
          from = plus + 1;
        }
        if (note.freqs.size() > recipe_limits::kMaxChord)
          error(n, at,
                "'" + word + "': at most " + std::to_string(recipe_limits::kMaxChord) +
                    " notes in a chord");
      }
      t.notes.push_back(note);
    }
  }

  // Reads the keys that describe a timbre, shared by layers and track instruments. The caller
  // checks for unknown keys first. `wave` is read before `harmonics`, whose check depends on it.
  void instrument(const DataNode& n, const std::string& at, Instrument& out) {
    if (DataNode w = n["wave"]) {
      static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                            {"square", Wave::Square},
                                                            {"triangle", Wave::Triangle},
                                                            {"saw", Wave::Saw},
                                                            {"noise", Wave::Noise}};
      bool found = false;
      if (w.IsScalar())
        for (auto& [name, wave] : kWaves)
          if (w.Scalar() == name) {
            out.wave = wave;
            found = true;
          }
      if (!found) error(w, at + ".wave", "not a wave: use sine, square, triangle, saw or noise");
    }
    number(n["gain"], at + ".gain", out.gain, 0, 4);
    if (DataNode e = n["envelope"]) {
      if (e.IsMap()) {
        checkKeys(e, at + ".envelope", {"attack", "decay", "sustain", "release"});
        number(e["attack"], at + ".envelope.attack", out.envelope.attack, 0, 30);
        number(e["decay"], at + ".envelope.decay", out.envelope.decay, 0, 30);
        number(e["sustain"], at + ".envelope.sustain", out.envelope.sustain, 0, 1);
        number(e["release"], at + ".envelope.release", out.envelope.release, 0, 30);
      } else {
        error(e, at + ".envelope", "an envelope is a map: {attack, decay, sustain, release}");
      }
    }
    lfo(n["tremolo"], at + ".tremolo", out.tremolo, 1);
    lfo(n["vibrato"], at + ".vibrato", out.vibrato, 0.5);
    number(n["duty"], at + ".duty", out.duty, 0.05, 0.95);
    if (DataNode h = n["harmonics"]) {
      // An empty list is refused as well as one that is too long.
      if (!h.IsSequence() || h.size() == 0 || h.size() > recipe_limits::kMaxHarmonics) {
        error(h, at + ".harmonics",
              "harmonics are a list of 1 to " + std::to_string(recipe_limits::kMaxHarmonics) +
                  " amplitudes (0..1)");
      } else {
        for (std::size_t i = 0; i < h.size(); ++i) {
          // Starts at 0 so that a refused entry still takes its place and the later amplitudes
          // keep their index.
          float a = 0;
          number(h[i], at + ".harmonics[" + std::to_string(i) + "]", a, 0, 1);
          out.harmonics.push_back(a);
        }
        if (out.wave != Wave::Sine) error(h, at + ".harmonics", "harmonics are for sine waves");
      }
    }
    filter(n["lowpass"], at + ".lowpass", out.lowpass);
    filter(n["highpass"], at + ".highpass", out.highpass);
  }

  // Reads a tremolo or vibrato, which differ only in the greatest depth the caller allows: 1 for
  // tremolo, 0.5 for vibrato.
  void lfo(const DataNode& n, const std::string& at, Lfo& out, double maxDepth) {
    if (!n) return;
    if (!n.IsMap()) {
      error(n, at, "a wobble is a map: {rate: Hz, depth: fraction}");
      return;
    }
    checkKeys(n, at, {"rate", "depth"});
    number(n["rate"], at + ".rate", out.rate, 0, 50);
    number(n["depth"], at + ".depth", out.depth, 0, maxDepth);
  }

  void filter(const DataNode& n, const std::string& at, float& out) {
    number(n, at, out, 20, 20000);
  }

  template <class Fn>
  void list(const DataNode& n, const std::string& at, std::size_t max, Fn each) {
    if (!n.IsSequence()) {
      error(n, at, "'" + at + "' is a list");
      return;
    }
    // Checked before the first entry is read, so an overlong list adds nothing to the recipe and
    // its entries are not checked.
    if (n.size() > max) {
      error(n, at, "at most " + std::to_string(max) + " entries");
      return;
    }
    // The index becomes part of the path in error messages, as in layers[2], and the callback
    // extends it to layers[2].gain.
    for (std::size_t i = 0; i < n.size(); ++i) each(n[i], at + "[" + std::to_string(i) + "]");
  }

  // Reads an optional number in [lo, hi] into `out`; false (with an error if present) otherwise.
  template <class T>
  bool number(const DataNode& n, const std::string& at, T& out, double lo, double hi) {
    // An absent key is no error, and `out` keeps its default. Callers that need the key test for
    // it themselves.
    if (!n) return false;
    double v = 0;
    if (!n.IsScalar() || !parseNumber(n.Scalar(), v)) {
      error(n, at, "not a number");
      return false;
    }
    // The range is tested as a double, before the value is narrowed to the field's own type; both
    // limits are allowed.
    if (v < lo || v > hi) {
      error(n, at, format(v) + " is out of range (" + format(lo) + " to " + format(hi) + ")");
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }

  void boolean(const DataNode& n, const std::string& at, bool& out) {
    if (!n) return;
    // Only the exact words true and false count; other spellings such as yes or True are errors.
    if (n.IsScalar() && (n.Scalar() == "true" || n.Scalar() == "false"))
      out = n.Scalar() == "true";
    else
      error(n, at, "not true or false");
  }

  void checkKeys(const DataNode& map, const std::string& at,
                 std::initializer_list<const char*> known) {
    for (const auto& kv : map.entries()) {
      // A key that is itself a list or map has no text to show, so it is reported as "?".
      std::string key = kv.first.IsScalar() ? kv.first.Scalar() : "?";
      bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
      if (!ok) {
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        // Reported at the key's own node, so the line is that of the misspelt key and not of the
        // map around it.
        error(kv.first, at, "unknown key '" + key + "' (known: " + list + ")");
      }
    }
  }

  // Only records the problem and returns; each caller decides whether to go on or give up on its
  // part. parseSoundRecipe later reads an empty list as success.
  void error(const DataNode& at, const std::string& where, std::string message) {
    errors_.push_back({file_, lineOf(at), where, std::move(message)});
  }

  // A stream prints up to six significant digits without trailing zeros, so 0.05 stays "0.05",
  // where std::to_string would give "0.050000".
  static std::string format(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }

  // Both are references to the caller's objects, so a parser must not outlive them;
  // parseSoundRecipe uses it as a temporary within one statement.
  const std::string& file_;
  std::vector<LoadError>& errors_;
};

}  // namespace

RecipeResult parseSoundRecipe(std::string_view text, const std::string& file) {
  RecipeResult result;
  SoundRecipe recipe;
  // YAML errors and recipe errors go into the same list, so the single test below covers both.
  if (std::optional<DataNode> root = parseYaml(std::string(text), file, result.errors))
    RecipeParser(file, result.errors).parse(*root, recipe);
  if (result.errors.empty()) result.recipe = std::move(recipe);
  return result;
}

}  // namespace hw
