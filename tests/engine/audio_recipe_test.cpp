// Sound recipes: the game's own sounds render as designed, the synthesiser's pitch, level,
// timing and loops are right, and malformed recipes give errors with file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"

namespace hw {
namespace {

// Returns the largest magnitude in samples [from, to) as a fraction of 32767. The end is clamped
// to the clip's size, so the default means up to the last sample, and an empty range gives 0. A
// sample of -32768 comes out just above 1.
double peakOf(const std::vector<std::int16_t>& pcm, std::size_t from = 0,
              std::size_t to = SIZE_MAX) {
  double peak = 0;
  for (std::size_t i = from; i < std::min(to, pcm.size()); ++i)
    peak = std::max(peak, std::abs(pcm[i]) / 32767.0);
  return peak;
}

// Root mean square on the same scale as peakOf. An empty clip divides zero by zero, and the NaN
// that results fails the loudness check below.
double rmsOf(const std::vector<std::int16_t>& pcm) {
  double sum = 0;
  for (std::int16_t v : pcm) sum += (v / 32767.0) * (v / 32767.0);
  return std::sqrt(sum / static_cast<double>(pcm.size()));
}

// How far sample i lands from the straight line through the two before it (wrapping).
double predictionError(const std::vector<std::int16_t>& pcm, std::size_t i) {
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: for i = 0 the
  // two samples read are n - 2 and n - 1, the end of the clip. A steady slope gives no error:
  // after 10 and 20 the line predicts 30.
  const std::size_t n = pcm.size();
  double a = pcm[(i + n - 2) % n], b = pcm[(i + n - 1) % n];
  return std::abs(pcm[i % n] - (2 * b - a));
}

// A loop is seamless when crossing from the last sample to the first is no rougher than
// the roughest moments inside the clip.
void expectSeamless(const std::vector<std::int16_t>& pcm) {
  // A fatal failure here leaves only this helper, so the calling test goes on to its next clip.
  ASSERT_GT(pcm.size(), 16u);
  std::vector<double> inside;
  for (std::size_t i = 2; i < pcm.size(); ++i) inside.push_back(predictionError(pcm, i));
  std::sort(inside.begin(), inside.end());
  // Takes the 99.9th percentile rather than the maximum, so that a few stray clicks inside the
  // clip cannot raise the limit for the seam. With 24000 values this is index 23976, leaving 23
  // above it.
  const double rough = inside[inside.size() * 999 / 1000];
  // Samples 0 and 1 are the only ones whose prediction uses samples from the far end of the clip.
  // The floor of 30 sample steps keeps a very smooth clip from failing over rounding.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}})
    EXPECT_LE(predictionError(pcm, i), std::max(rough, 30.0)) << "at the seam, sample " << i;
}

// Reports each parse error as a test failure but still returns a recipe, a default one if need be,
// so callers can render without checking an optional.
SoundRecipe parsed(const std::string& text) {
  RecipeResult r = parseSoundRecipe(text, "test.yaml");
  for (const LoadError& e : r.errors) ADD_FAILURE() << e.text();
  return r.recipe.value_or(SoundRecipe{});
}

std::vector<std::int16_t> rendered(const std::string& text) {
  return renderRecipe(parsed(text));
}

// Upward zero crossings per second: the pitch of a plain tone.
double crossingsPerSecond(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
  // Counts from a negative sample to one at or above zero, so a run of zeros adds nothing. The
  // count is scaled by the length of the range: 22 crossings in a tenth of a second give 220. A
  // short range is coarse, since one crossing more or less there moves the result by 10.
  int count = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if (pcm[i - 1] < 0 && pcm[i] >= 0) ++count;
  return count * static_cast<double>(kSynthRate) / static_cast<double>(to - from);
}

TEST(SoundRecipes, EveryGameSoundRendersAsDesigned) {
  struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
  };
  // Each row gives the name, the shortest and longest length allowed in seconds, and whether the
  // clip must loop. Only looping rows get the seam check.
  const Expect sounds[] = {
      {"Clicked", 0.03, 0.25, false}, {"Touch", 0.03, 0.25, false},
      {"Collide", 0.2, 1.2, false},   {"Complete", 1.2, 2.0, false},
      {"Buzzer", 0.2, 1.0, false},    {"ItemBack", 0.15, 0.8, false},
      {"Saw", 0.5, 4, true},          {"Saw2", 0.5, 4, true},
      {"ChainSawIdle", 0.5, 4, true}, {"ChainSawWorking", 0.5, 4, true},
      {"Truck", 0.5, 4, true},        {"Car", 0.5, 4, true},
      {"Crane", 0.5, 4, true},        {"Music", 8, 16, true},
      {"PickUp", 0.05, 0.3, false},   {"NotYet", 0.15, 0.5, false},
  };
  const Content content(HW_SOURCE_DIR);
  std::set<std::string> covered;
  for (const Expect& e : sounds) {
    SCOPED_TRACE(e.name);
    covered.insert(e.name);
    // The last argument asks for the samples. The second load below passes false and gets the
    // length alone.
    ClipLoad load = loadClip(content, e.name, true);
    for (const LoadError& err : load.errors) ADD_FAILURE() << err.text();
    // Ends the whole test, so the sounds after a missing one are not checked in that run.
    ASSERT_TRUE(load.clip);
    const SoundClip& clip = *load.clip;
    EXPECT_GE(clip.seconds, e.minSeconds);
    EXPECT_LE(clip.seconds, e.maxSeconds);
    EXPECT_EQ(clip.loopable, e.loop);
    // The null backend times sounds by the length it computes without rendering.
    ClipLoad lengthOnly = loadClip(content, e.name, false);
    ASSERT_TRUE(lengthOnly.clip);
    EXPECT_TRUE(lengthOnly.clip->samples.empty());
    // The computed length, rounded to whole samples, must match the render exactly. Otherwise a
    // one-shot would end at one moment in the headless tests and at another when really rendered.
    EXPECT_EQ(clip.samples.size(),
              static_cast<std::size_t>(std::lround(lengthOnly.clip->seconds * clip.sampleRate)));
    // Audible, and soft: these are for small children.
    EXPECT_GT(rmsOf(clip.samples), 0.02);
    EXPECT_GE(peakOf(clip.samples), 0.2);
    EXPECT_LE(peakOf(clip.samples), 0.5);
    if (e.loop) expectSeamless(clip.samples);
  }
  // The check the other way round: a recipe in the folder without a row in the table fails, so a
  // new sound needs its limits added above. Only this folder is listed, not folders inside it.
  for (const auto& entry : std::filesystem::directory_iterator(HW_SOURCE_DIR "/assets/sounds")) {
    if (entry.path().extension() != ".yaml") continue;
    EXPECT_TRUE(covered.count(entry.path().stem().string()))
        << entry.path() << " is not checked here";
  }
}

TEST(Synth, WavesPlayAtTheirPitch) {
  for (const char* wave : {"sine", "square", "triangle", "saw"}) {
    for (double freq : {110.0, 440.0, 1500.0}) {
      SCOPED_TRACE(testing::Message() << wave << " " << freq);
      // The clip lasts one second, so the number of crossings over all of it is the frequency
      // itself, and the tolerance allows two cycles either way.
      auto pcm = rendered("duration: 1\nlayers:\n  - wave: " + std::string(wave) +
                          "\n    freq: " + std::to_string(freq) + "\n");
      EXPECT_NEAR(crossingsPerSecond(pcm, 0, pcm.size()), freq, 2.0);
    }
  }
}

TEST(Synth, SweepsAndNotesChangePitch) {
  auto sweep = rendered("duration: 1\nlayers:\n  - freq: [200, 800]\n");
  const std::size_t tenth = sweep.size() / 10;
  // The sweep moves by equal ratios, not equal steps: at time t its pitch is 200 * 4^t. The middle
  // of the first tenth is t = 0.05, about 214 Hz, and the middle of the last is t = 0.95, about
  // 746 Hz. A linear sweep would be near 770 Hz there.
  EXPECT_NEAR(crossingsPerSecond(sweep, 0, tenth), 200 * std::pow(4.0, 0.05), 25);
  EXPECT_NEAR(crossingsPerSecond(sweep, sweep.size() - tenth, sweep.size()),
              200 * std::pow(4.0, 0.95), 25);
  // One beat of A4, one of A5 at 60 beats per minute.
  auto notes =
      rendered("tempo: 60\ntracks:\n  - instrument: {wave: sine}\n    notes: \"A4:1 A5:1\"\n");
  // Two beats at 60 beats per minute make two seconds. The exact size also guards the ranges
  // measured next.
  ASSERT_EQ(notes.size(), 2u * kSynthRate);
  // A margin of 1000 samples at each end keeps the edges of the notes, where one fades and the
  // next begins, out of the count.
  EXPECT_NEAR(crossingsPerSecond(notes, 1000, kSynthRate - 1000), 440, 3);
  EXPECT_NEAR(crossingsPerSecond(notes, kSynthRate + 1000, notes.size() - 1000), 880, 3);
}

TEST(Synth, PeakIsTheRecipeVolume) {
  for (double volume : {0.1, 0.35, 1.0}) {
    // A lone tone, filtered noise and two layers with unequal gains have very different raw
    // levels. All must come out at the volume asked for, so the mix has to be scaled by its own
    // peak.
    for (const char* layers : {"  - freq: 300\n", "  - {wave: noise, lowpass: 900}\n",
                               "  - freq: 200\n  - {freq: 300, gain: 3}\n"}) {
      SCOPED_TRACE(testing::Message() << volume << " " << layers);
      auto pcm =
          rendered("duration: 0.5\nvolume: " + std::to_string(volume) + "\nlayers:\n" + layers);
      EXPECT_NEAR(peakOf(pcm), volume, 0.001);
    }
  }
}

TEST(Synth, LayersAndNotesSoundOnlyWhenTheyShould) {
  // A layer that starts late is silent before; a rest is silent once the note before it has
  // released.
  auto late = rendered("duration: 1\nlayers:\n  - {freq: 300, start: 0.5}\n");
  // The comparison is with exactly 0: before a layer starts, not even one step of rounding or
  // filter residue is allowed.
  EXPECT_EQ(peakOf(late, 0, kSynthRate / 2), 0);
  EXPECT_GT(peakOf(late, kSynthRate / 2), 0.4);
  auto rest = rendered(
      "tempo: 60\ntracks:\n  - instrument: {envelope: {release: 0.1}}\n"
      "    notes: \"C4:1 R:1 C4:1\"\n");
  EXPECT_GT(peakOf(rest, 0, kSynthRate), 0.4);
  // The first note ends at 1 s and its release is over at 1.1 s. Checking starts at 1.2 s and
  // stops at 2 s, where the next note begins.
  EXPECT_EQ(peakOf(rest, kSynthRate + kSynthRate / 5, 2 * kSynthRate), 0);
  EXPECT_GT(peakOf(rest, 2 * kSynthRate), 0.4);
  // An envelope with no sustain dies away within the layer.
  auto pluck = rendered(
      "duration: 1\nlayers:\n  - {freq: 300, envelope: {attack: 0.01, decay: 0.2, sustain: 0}}\n");
  // Attack and decay together take 0.21 s, so with no sustain the second half of the clip must be
  // exactly silent.
  EXPECT_EQ(peakOf(pluck, kSynthRate / 2), 0);
}

TEST(Synth, RendersTheSameEveryTimeAndTheSeedChangesNoise) {
  const std::string noise = "duration: 0.3\nlayers:\n  - {wave: noise, freq: 4000}\n";
  // Noise has to depend on the recipe alone, not on the clock or on generator state left by an
  // earlier render. The pinned hashes further down rely on this too.
  EXPECT_EQ(rendered(noise), rendered(noise));
  EXPECT_NE(rendered(noise), rendered("seed: 7\n" + noise));
}

TEST(Synth, LoopsJoinWithoutASeam) {
  // Pitches, wobbles and strokes that do not fit the loop a whole number of times, noise
  // through a filter, and a tune whose last note rings past the end.
  const char* loops[] = {
      "duration: 0.5\nloop: true\nlayers:\n  - freq: 441.3\n",
      "duration: 0.73\nloop: true\nlayers:\n  - {wave: saw, freq: 97, lowpass: 800, "
      "vibrato: {rate: 3.3, depth: 0.05}, tremolo: {rate: 5.1, depth: 0.5}}\n",
      "duration: 0.6\nloop: true\nlayers:\n  - {wave: noise, freq: 3000, lowpass: 700}\n",
      "duration: 1\nloop: true\nlayers:\n  - {wave: triangle, freq: [300, 500], repeat: 0.3}\n",
      "loop: true\ntempo: 120\ntracks:\n  - instrument: {envelope: {release: 0.6}}\n"
      "    notes: \"C4:1 E4:1 G4:2\"\n",
  };
  // In the first recipe 441.3 Hz over 0.5 s is 220.65 cycles, so simply cutting the wave there
  // would jump at the seam. In the fourth a stroke of 0.3 s fits the second 3.33 times.
  for (const char* text : loops) {
    SCOPED_TRACE(text);
    expectSeamless(rendered(text));
  }
}

TEST(Synth, ALoopCarriesItsTailOverTheStart) {
  // The rest comes first so that the start of the clip is silent unless something is carried over.
  // The note is the last thing in the tune, and its release of 0.5 s runs on after the second
  // beat.
  const std::string tune =
      "tempo: 60\ntracks:\n  - instrument: {envelope: {release: 0.5}}\n    notes: \"R:1 C5:1\"\n";
  auto once = rendered(tune);
  auto looped = rendered("loop: true\n" + tune);
  EXPECT_EQ(peakOf(once, 0, kSynthRate / 10), 0);
  // The tail that passes the end is mixed into the start of the loop, so the opening rest is no
  // longer silent.
  EXPECT_GT(peakOf(looped, 0, kSynthRate / 10), 0.05);
}

// Folds a whole clip into one number, so a render can be compared with a pinned value without
// storing its samples.
std::uint64_t fnv1a(const std::vector<std::int16_t>& pcm) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::int16_t s : pcm)
    for (int byte = 0; byte < 2; ++byte) {
      // Takes the low byte first whatever the machine's byte order, so the hashes hold across
      // platforms. The cast to unsigned stops a negative sample from spreading its sign: -1
      // becomes ff, then ff.
      h ^= (static_cast<std::uint16_t>(s) >> (8 * byte)) & 0xffu;
      h *= 0x100000001b3ull;
    }
  return h;
}

// The game's sounds rendered in many small steps, as the web spreads them over frames, are
// the very bytes the whole render gave before it could be stepped.
TEST(Synth, ARenderInStepsGivesTheWholeRendersBytes) {
  struct Pinned {
    const char* name;
    std::uint64_t hash;
  };
  // Loops and one-shots, layers and tracks, filtered and not; the music is the long one.
  const Pinned sounds[] = {
      {"Clicked", 0xa010c82a5c13fc7cull}, {"Complete", 0x57c4ca50462c96a9ull},
      {"Collide", 0x1aa622d4da190ce3ull}, {"Buzzer", 0x99f95cec9feaa4f1ull},
      {"PickUp", 0x35af3c456ada6b8eull},  {"Truck", 0x26d81b4df1cff277ull},
      {"Saw2", 0x70d806dfb0f441bcull},    {"ChainSawWorking", 0x3506ea3cc361eeb7ull},
      {"Crane", 0x38a46c995cbda761ull},   {"Music", 0x74765bf1c76f2e99ull},
  };
  const Content content(HW_SOURCE_DIR);
  for (const Pinned& p : sounds) {
    SCOPED_TRACE(p.name);
    RecipeResult r = parseSoundRecipe(content.read(soundFile(p.name)).value_or(""), p.name);
    ASSERT_TRUE(r.recipe);
    // Any change to one of these recipes or to the synthesiser that alters a single sample changes
    // the hash, and the table must then be updated on purpose.
    EXPECT_EQ(fnv1a(renderRecipe(*r.recipe)), p.hash);
    // A deadline already passed still does a unit each step, and a short one a few.
    for (auto slice : {std::chrono::microseconds(-1), std::chrono::microseconds(300)}) {
      RecipeRender render(*r.recipe);
      EXPECT_TRUE(render.take().empty()) << "no clip before it is done";
      // Counts only the calls that returned false, since step returns true once the render is
      // done. The limit in the loop turns a render that never finishes into a failure instead of a
      // hang.
      int steps = 0;
      while (!render.step(std::chrono::steady_clock::now() + slice)) ASSERT_LT(++steps, 100000);
      // With the deadline already past, a recipe with tracks must need more than ten unfinished
      // steps. This shows that the work is really divided and not done in the first call.
      if (slice.count() < 0 && !r.recipe->tracks.empty()) {
        EXPECT_GT(steps, 10);
      }
      EXPECT_EQ(fnv1a(render.take()), p.hash);
    }
  }
}

TEST(SoundRecipes, NoteNames) {
  struct Case {
    const char* name;
    float hz;  // 0: not a note
  };
  // Sharps and flats of the same key give one pitch, a negative octave and a small letter are
  // accepted, and a missing octave, a two-digit octave or trailing text is not a note.
  const Case cases[] = {{"A4", 440.f},   {"C4", 261.63f}, {"A#4", 466.16f}, {"Bb4", 466.16f},
                        {"C8", 4186.0f}, {"E2", 82.41f},  {"C-1", 8.18f},   {"H4", 0},
                        {"C", 0},        {"C44", 0},      {"Cb", 0},        {"c4", 261.63f},
                        {"", 0},         {"A4x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = noteFrequency(c.name);
    if (c.hz == 0) {
      EXPECT_FALSE(f);
    } else {
      ASSERT_TRUE(f);
      // The table is rounded, so the match is to a hundredth of a hertz.
      EXPECT_NEAR(*f, c.hz, 0.01);
    }
  }
}

TEST(SoundRecipes, MalformedRecipesNameFileLineAndKey) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  // Lines count from 1 within the text. In the case of the note that is too long, 64 beats at 20
  // beats per minute take 192 s, far over the limit of 30 s.
  const Case cases[] = {
      {"duration: 1\nlayers:\n  - freq: 300\n    colour: red\n", 4, "unknown key 'colour'"},
      {"duration: 1\nlayers:\n  - freq: loud\n", 3, "layers[0].freq: not a number"},
      {"duration: 1\nlayers:\n  - wave: trumpet\n    freq: 200\n", 3, "not a wave"},
      {"duration: 1\nvolume: 2\nlayers:\n  - freq: 300\n", 2, "volume: 2 is out of range"},
      {"duration: 1\nlayers:\n  - freq: [300]\n", 3, "a sweep is [start, end]"},
      {"duration: 1\nlayers:\n  - freq: 300\n    envelope: {attack: -1}\n", 4,
       "envelope.attack: -1 is out of range"},
      {"duration: 1\nlayers:\n  - {freq: 300, start: 2}\n", 3, "after the sound's end"},
      {"layers:\n  - freq: 300\n", 1, "duration: missing"},
      {"duration: 1\nlayers:\n  - wave: sine\n", 3, "freq: missing"},
      {"duration: 1\n", 1, "at least one entry under 'layers' or 'tracks'"},
      {"duration: 1\nlayers: 3\n", 2, "'layers' is a list"},
      {"tracks:\n  - instrument: {wave: sine}\n    notes:\n      - \"C4:1 E4:1\"\n"
       "      - \"G4:1 X4:1\"\n",
       5, "'X4' in 'X4:1' is not a note"},
      {"tracks:\n  - instrument: {wave: sine}\n    notes: \"C4 E4:1\"\n", 3, "'C4' has no length"},
      {"tracks:\n  - instrument: {wave: sine}\n    notes: \"C4:0\"\n", 3, "number of beats"},
      {"tempo: 20\ntracks:\n  - instrument: {wave: sine}\n    notes: \"C4:64\"\n", 3,
       "more than the 30 s"},
      {"tracks:\n  - notes: \"C4:1\"\n", 2, "instrument: missing"},
      {"duration: 1\nlayers:\n  - {freq: 300, harmonics: [1, 0.5], wave: saw}\n", 3,
       "harmonics are for sine waves"},
      {"duration: 1\nloop: maybe\nlayers:\n  - freq: 300\n", 2, "not true or false"},
      {"duration: 1\nlayers:\n  - freq: [300, 400\n", 4, ""},  // a YAML syntax error
      {"just words\n", 1, "a sound recipe is a map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecipeResult r = parseSoundRecipe(c.text, "assets/sounds/Bad.yaml");
    EXPECT_FALSE(r.recipe);
    ASSERT_FALSE(r.errors.empty());
    const std::string text = r.errors.front().text();
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // message begins with file and line.
    EXPECT_EQ(text.rfind("assets/sounds/Bad.yaml:" + std::to_string(c.line) + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
}

TEST(SoundRecipes, EveryErrorOfARecipeIsReported) {
  RecipeResult r = parseSoundRecipe(
      "duration: 1\nvolume: 3\nlayers:\n  - freq: 0\n  - wave: hum\n    freq: 100\n", "x.yaml");
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.errors[1].line, 4);
  EXPECT_EQ(r.errors[2].line, 5);
}

TEST(SoundRecipes, MissingOrBrokenFileGivesAnErrorNotAClip) {
  // The fixture folder stands in as the content root, so the path in the error is relative to it
  // and reads like a game asset's path.
  const Content content(HW_SOURCE_DIR "/tests/fixtures/audio");
  ClipLoad broken = loadClip(content, "Broken", true);
  EXPECT_FALSE(broken.clip);
  ASSERT_FALSE(broken.errors.empty());
  EXPECT_EQ(broken.errors[0].text().rfind("assets/sounds/Broken.yaml:5: ", 0), 0u)
      << broken.errors[0].text();
  for (const char* name : {"Nothing", "../sounds/Broken", ""}) {
    SCOPED_TRACE(name);
    ClipLoad missing = loadClip(content, name, true);
    EXPECT_FALSE(missing.clip);
    ASSERT_EQ(missing.errors.size(), 1u);
  }
}

}  // namespace
}  // namespace hw
