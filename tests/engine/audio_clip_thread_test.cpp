// Clips rendered on the worker thread: their length is known at once, only a clip played is
// rendered, the PCM that arrives is the clip's own, a clip wanted now jumps the queue, and a
// stop abandons a render.
#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/clip_renderer.h"
#include "engine/audio/synth.h"

namespace hw {
namespace {

// Clips from ClipLibrary are compared with the same recipes rendered directly, while the queue
// order and the stop token are tried on small inline recipes. The library hands out a clip pointer
// before the samples exist, and finishPending completes that same object, so the first test reads
// it both before and after. The queue test adds and reorders clips before it starts the renderer,
// then waits until it is idle and takes the results. An inline recipe with parse errors is
// reported as a test failure.
SoundRecipe recipeOf(const char* text) {
  RecipeResult r = parseSoundRecipe(text, "test.yaml");
  for (const LoadError& e : r.errors) ADD_FAILURE() << e.text();
  return r.recipe.value_or(SoundRecipe{});
}

// What the device gets: the recipe rendered at its rate, the same on every channel.
std::vector<std::int16_t> expectedPcm(const Content& content, const char* name, PcmFormat f) {
  RecipeResult r = parseSoundRecipe(content.read(soundFile(name)).value_or(""), name);
  // The empty result trips the caller's ASSERT_FALSE, so two empty buffers can never pass as a
  // match.
  if (!r.recipe) return {};
  std::vector<std::int16_t> out;
  // Each mono sample is repeated once per channel, interleaved: with two channels, 5, 9 becomes 5,
  // 5, 9, 9.
  for (std::int16_t s : renderRecipe(*r.recipe, f.rate)) out.insert(out.end(), f.channels, s);
  return out;
}

TEST(ClipLibraryThread, LengthIsKnownAtOnceAndEachClipGetsItsOwnPcmInTheDeviceFormat) {
  const Content content(HW_SOURCE_DIR);
  // Loops and one-shots, long and short, asked for in the order a scene would.
  const char* names[] = {"Car", "Clicked", "Complete", "Touch"};
  for (PcmFormat format : {PcmFormat{44100, 1}, PcmFormat{48000, 2}}) {
    SCOPED_TRACE(std::to_string(format.rate) + " Hz, " + std::to_string(format.channels));
    ClipLibrary library(content, format);
    std::vector<const SoundClip*> clips;
    // These pointers are held while more clips are loaded, so adding a clip must not move the
    // earlier ones.
    for (const char* name : names) clips.push_back(library.get(name));
    for (std::size_t i = 0; i < clips.size(); ++i) {
      SCOPED_TRACE(names[i]);
      ASSERT_TRUE(clips[i]);
      EXPECT_TRUE(clips[i]->pending);
      EXPECT_EQ(clips[i]->seconds, loadClip(content, names[i], false).clip->seconds);
    }
    library.finishPending();
    for (std::size_t i = 0; i < clips.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_FALSE(clips[i]->pending);
      EXPECT_EQ(library.get(names[i]), clips[i]) << "a clip is loaded once and kept";
      EXPECT_EQ(clips[i]->sampleRate, format.rate);
      EXPECT_EQ(clips[i]->channels, format.channels);
      const std::vector<std::int16_t> expected = expectedPcm(content, names[i], format);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(clips[i]->samples.size(), expected.size());
      // Wrapped in EXPECT_TRUE, a mismatch prints no samples; the size check above tells a wrong
      // length from wrong contents.
      EXPECT_TRUE(clips[i]->samples == expected);
    }
  }
}

TEST(ClipLibraryThread, OnlyAClipAskedToPlayIsRendered) {
  const Content content(HW_SOURCE_DIR);
  ClipLibrary library(content, PcmFormat{44100, 1});
  const SoundClip* played = library.get("Clicked");
  const SoundClip* unplayed = library.get("Music");  // asked for first, as a scene's table
  ASSERT_TRUE(played && unplayed);
  library.hurry(*played);
  library.hurry(*played);  // a second play before the first is rendered
  library.finishPlayed();
  EXPECT_FALSE(played->pending);
  EXPECT_TRUE(played->samples == expectedPcm(content, "Clicked", PcmFormat{44100, 1}));
  EXPECT_TRUE(unplayed->pending) << "a sound never played costs no synthesis";
  EXPECT_TRUE(unplayed->samples.empty());
  library.hurry(*unplayed);
  library.finishPlayed();
  EXPECT_FALSE(unplayed->pending);
  EXPECT_TRUE(unplayed->samples == expectedPcm(content, "Music", PcmFormat{44100, 1}));
}

TEST(ClipLibraryThread, ClipsWithoutPcmAreNeverPending) {
  ClipLibrary library(Content(HW_SOURCE_DIR), std::nullopt);
  const SoundClip* clip = library.get("Music");
  ASSERT_TRUE(clip);
  // With no device format there is nothing to render, and this call still has to return.
  library.finishPending();
  EXPECT_FALSE(clip->pending);
  EXPECT_TRUE(clip->samples.empty());
}

TEST(ClipRendererQueue, AClipWantedNowIsRenderedNext) {
  const SoundRecipe tone = recipeOf("duration: 0.05\nlayers:\n  - freq: 300\n");
  ClipRenderer renderer(PcmFormat{});
  for (const char* name : {"A", "B", "C", "D"}) renderer.add(name, tone);
  // The queue goes from A B C D to C A B D, then to D C A B with the next call; the unknown name
  // changes nothing. All this happens before start, since a running worker could already have
  // taken A.
  renderer.hurry("C");
  renderer.hurry("D");  // the latest wish goes first
  renderer.hurry("none such");
  renderer.start();
  renderer.waitUntilIdle();
  std::vector<std::string> order;
  for (const ClipRenderer::Rendered& r : renderer.take()) {
    order.push_back(r.name);
    EXPECT_EQ(r.samples.size(), renderedLength(tone));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"D", "C", "A", "B"}));
  EXPECT_TRUE(renderer.take().empty()) << "finished clips are handed over once";
}

TEST(ClipRendererQueue, AStopAbandonsTheRender) {
  const SoundRecipe recipe = recipeOf(
      "duration: 1\nlayers:\n  - freq: 200\n  - freq: 300\n"
      "tracks:\n  - instrument: {wave: square}\n    notes: \"C4:1 E4:1\"\n");
  std::stop_source stop;
  // The same token before any stop gives the full length, which shows that the empty result below
  // comes from the stop and not from the recipe. A stop request cannot be undone, so this check
  // has to come first.
  EXPECT_EQ(renderRecipe(recipe, kSynthRate, stop.get_token()).size(), renderedLength(recipe));
  stop.request_stop();
  EXPECT_TRUE(renderRecipe(recipe, kSynthRate, stop.get_token()).empty());
}

}  // namespace
}  // namespace hw
