// Particle systems: emission counts, play/stop, lifetimes, motion, spaces, seeds and pause.
#include <gtest/gtest.h>

#include <string>

#include "app/runtime.h"
#include "engine/fx/particle_system.h"
#include "fx_fixture.h"

namespace hw {
namespace {

using test::FxWorld;

// One emitter object "E" with the given ParticleSystem fields.
std::string emitter(const std::string& fields, const std::string& objectKeys = "") {
  return "objects:\n  - name: E\n" + objectKeys +
         "    components:\n      - type: ParticleSystem\n" + fields;
}

// The time is rounded to whole frames of 1/60 s: 0.55 runs 33 frames and 1/60 runs one.
struct CountCase {
  const char* what;
  const char* fields;  // indented for the component
  float seconds;
  std::size_t expected;
};

// Fractions of a particle are not emitted: 10 per second for 0.55 s is 5.5, so 5, and a cycle of
// 0.35 s gives 3.5, so 3. The looping case sets no duration and expects 15, which means three
// cycle starts within 2.5 s at the default. A rate of 1e30 makes about 1.7e28 particles due in one
// frame, more than a 64-bit integer can hold, yet the cap must still give 20.
const CountCase kCounts[] = {
    {"a burst at 0 fires on the first frame",
     "        rate: 0\n        bursts: [{time: 0, count: 5}]\n", 1 / 60.f, 5},
    {"a later burst waits for its time",
     "        rate: 0\n        bursts: [{time: 0, count: 5}, {time: 0.5, count: 7}]\n", 0.4f, 5},
    {"both bursts once in a cycle",
     "        rate: 0\n        bursts: [{time: 0.5, count: 7}, {time: 0, count: 5}]\n", 0.9f, 12},
    {"a non-looping cycle does not repeat its bursts",
     "        rate: 0\n        bursts: [{time: 0, count: 5}]\n", 2.5f, 5},
    {"a looping cycle repeats its bursts",
     "        rate: 0\n        loop: true\n        bursts: [{time: 0, count: 5}]\n", 2.5f, 15},
    {"rate emits evenly", "        rate: 10\n        duration: 5\n", 0.55f, 5},
    {"rate stops with a non-looping cycle", "        rate: 10\n        duration: 0.35\n", 2.f, 3},
    {"an absurd rate is still capped by maxParticles",
     "        rate: 1e30\n        maxParticles: 20\n", 0.5f, 20},
    {"maxParticles caps everything",
     "        rate: 1000\n        maxParticles: 20\n        bursts: [{time: 0, count: 50}]\n", 1.f,
     20},
};

// Names the case in a failure message; has to share CountCase's namespace for GoogleTest to pick
// it up.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.what;
}

class ParticleCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(ParticleCounts, EmitsWhatTheCycleSays) {
  const CountCase& c = GetParam();
  FxWorld fx;
  // A lifetime of 100 s outlasts the longest case, so nothing dies and the live count equals the
  // number emitted. The row's fields must end in a newline for this key to parse.
  fx.load(emitter(std::string(c.fields) + "        lifetime: 100\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(c.seconds);
  EXPECT_EQ(ps.particleCount(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ParticleCounts, ::testing::ValuesIn(kCounts));

TEST(Particles, PlayStopAndTheirEnd) {
  FxWorld fx;
  // 20 per second living 0.5 s settle at about 10 live particles, so the check for more than 5
  // below leaves room for rounding.
  fx.load(emitter("        rate: 20\n        lifetime: 0.5\n        loop: true\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  fx.seconds(0.5f);
  EXPECT_FALSE(ps.isPlaying()) << "not played on awake unless asked";
  EXPECT_EQ(ps.particleCount(), 0u);

  ps.play();
  fx.seconds(1);
  EXPECT_TRUE(ps.isPlaying());
  const std::size_t live = ps.particleCount();
  EXPECT_GT(live, 5u);

  // stop ends the playing state at once, even with particles still alive. A cycle that runs out by
  // itself stays playing until its last particle dies, as the next test shows.
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  fx.frames(1);
  EXPECT_GT(ps.particleCount(), 0u) << "live particles finish after stop";
  EXPECT_LE(ps.particleCount(), live);
  // Longer than the 0.5 s lifetime, so even a particle born just before stop is gone.
  fx.seconds(0.6f);
  EXPECT_EQ(ps.particleCount(), 0u) << "and then die out";
}

// Two ends are kept apart: emission ends at 0.2 s, playing ends with the particles at about 0.5 s.
// The checks at 0.3 s and 0.6 s fall on either side of the second.
TEST(Particles, NonLoopingSystemEndsByItselfWhenItsLastParticleDies) {
  FxWorld fx;
  fx.load(
      emitter("        playOnAwake: true\n        rate: 0\n        duration: 0.2\n"
              "        lifetime: 0.5\n        bursts: [{time: 0, count: 3}]\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  // Checked before any frame has run, so loading alone must have started it.
  EXPECT_TRUE(ps.isPlaying()) << "played on awake";
  fx.seconds(0.3f);
  EXPECT_TRUE(ps.isPlaying()) << "emission is over but particles live";
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_EQ(ps.particleCount(), 3u);
  fx.seconds(0.3f);
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(Particles, PlayAgainRestartsTheCycleAndKeepsLiveParticles) {
  FxWorld fx;
  fx.load(
      emitter("        rate: 0\n        lifetime: 10\n        bursts: [{time: 0, count: 4}]\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.frames(3);
  // The lifetime of 10 s keeps the first four particles alive. A restart only rewinds the cycle,
  // and the burst comes with the next frame, so the count is 4 + 4 = 8; a burst from each call
  // would make it 12.
  ps.play();
  ps.play();  // twice in one frame is one restart
  fx.frames(1);
  EXPECT_EQ(ps.particleCount(), 8u);
  ps.clear();
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_TRUE(ps.isPlaying()) << "clear removes particles, not the playing state";
}

// At half the lifetime each value is midway: size between 10 and 30 is 20, red falls from 1 to
// 0.5, blue rises to 0.5. The tolerances allow for one frame of age: 20/60 is about 0.33 in size
// and 1/60 about 0.017 in colour.
TEST(Particles, LifetimeSizeAndColourFollowAge) {
  FxWorld fx;
  fx.load(
      emitter("        rate: 0\n        lifetime: 1\n        speed: 0\n"
              "        startSize: 10\n        endSize: 30\n"
              "        colors: [[1, 0, 0, 1], [0, 0, 1, 0]]\n"
              "        bursts: [{time: 0, count: 2}]\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(0.5f);
  ASSERT_EQ(ps.particleCount(), 2u);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.size, 20, 0.5f);
  EXPECT_NEAR(p.color.r, 0.5f, 0.02f);
  EXPECT_NEAR(p.color.b, 0.5f, 0.02f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
  // Brings the age to about 0.95 s, just short of the lifetime; the next 0.1 s carries it to 1.05
  // s, past the end.
  fx.seconds(0.45f);
  EXPECT_EQ(ps.particleCount(), 2u);
  fx.seconds(0.1f);
  EXPECT_EQ(ps.particleCount(), 0u) << "gone once their lifetime is over";
}

// With 60 picks from three colours, the chance of missing one is below one in a billion, and the
// fixture's fixed seed makes the outcome the same in each run.
TEST(Particles, RandomColourModePicksOnlyAuthoredColours) {
  FxWorld fx;
  fx.load(
      emitter("        rate: 0\n        lifetime: 5\n        colorMode: random\n"
              "        colors: ['#ff0000', '#00ff00', '#0000ff']\n"
              "        bursts: [{time: 0, count: 60}]\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(1);
  int seen[3] = {0, 0, 0};
  for (const Particle& p : ps.particles()) {
    ASSERT_EQ(p.color.a, 1) << "a picked colour is kept, not faded";
    // Each authored colour has exactly one channel at 1. A blend of two has none, so it gives -1
    // and fails the next check.
    int i = p.color.r == 1 ? 0 : p.color.g == 1 ? 1 : p.color.b == 1 ? 2 : -1;
    ASSERT_NE(i, -1);
    ++seen[i];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

// One particle to the right at 100 units/s under 200 units/s² of gravity, from (10, 20).
const char* kThrow =
    "        rate: 0\n        lifetime: 10\n        direction: 0\n        spread: 0\n"
    "        speed: 100\n        gravity: 200\n        bursts: [{time: 0, count: 1}]\n";

// After 1 s, x is 10 + 100 = 110 and y is 20 - 0.5 * 200 = -80. Adding velocity frame by frame,
// with gravity applied first, would miss y by about 1.7 over sixty frames, far outside the
// tolerance, so motion has to follow the exact formula.
TEST(Particles, MotionIsBallisticAndIndependentOfTheFrameRate) {
  FxWorld fx;
  fx.load(emitter(kThrow, "    position: [10, 20]\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(1);
  ASSERT_EQ(ps.particleCount(), 1u);
  Vec3 p = ps.particles()[0].position;
  EXPECT_NEAR(p.x, 10 + 100, 0.01f);
  EXPECT_NEAR(p.y, 20 - 0.5f * 200, 0.01f);

  FxWorld once;
  once.load(emitter(kThrow, "    position: [10, 20]\n"));
  auto& single = once.get<ParticleSystem>("E");
  single.play();
  // Calls step directly instead of running the world. The burst at time 0 falls at the start of
  // this step, so its particle must also be moved through the full second in which it was born.
  single.step(1);  // one big step lands where sixty small ones do
  ASSERT_EQ(single.particleCount(), 1u);
  EXPECT_NEAR(single.particles()[0].position.x, p.x, 0.01f);
  EXPECT_NEAR(single.particles()[0].position.y, p.y, 0.01f);
}

// Direction 0 points along +x; turned by 90 degrees it points along +y, so half a second at 100
// units/s ends at (0, 50).
TEST(Particles, EmitterRotationTurnsTheDirection) {
  FxWorld fx;
  fx.load(
      emitter("        rate: 0\n        lifetime: 10\n        direction: 0\n"
              "        spread: 0\n        speed: 100\n        bursts: [{time: 0, count: 1}]\n",
              "    rotation: 90\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(0.5f);
  ASSERT_EQ(ps.particleCount(), 1u);
  EXPECT_NEAR(ps.particles()[0].position.x, 0, 0.01f);
  EXPECT_NEAR(ps.particles()[0].position.y, 50, 0.01f);
}

TEST(Particles, LocalSpaceFollowsTheEmitterWorldSpaceStaysBehind) {
  for (bool worldSpace : {false, true}) {
    FxWorld fx;
    fx.load(emitter(std::string("        rate: 0\n        lifetime: 10\n        speed: 0\n"
                                "        bursts: [{time: 0, count: 1}]\n"
                                "        simulateInWorldSpace: ") +
                    (worldSpace ? "true\n" : "false\n")));
    auto& ps = fx.get<ParticleSystem>("E");
    ps.play();
    // The particle must be born before the emitter moves. Otherwise both modes would start it at
    // 300 and the test could not tell them apart.
    fx.frames(1);
    ps.object().setLocalPosition({300, 0, 0});
    fx.frames(1);
    ASSERT_EQ(ps.particleCount(), 1u);
    // Positions are read in world coordinates in both modes: a local particle shows the emitter's
    // 300, not its own offset of 0.
    EXPECT_NEAR(ps.particles()[0].position.x, worldSpace ? 0 : 300, 0.01f)
        << (worldSpace ? "world space" : "local space");
  }
}

TEST(Particles, ShapeRadiusBoundsTheBirthplace) {
  FxWorld fx;
  fx.load(
      emitter("        rate: 0\n        lifetime: 10\n        speed: 0\n        radius: 50\n"
              "        bursts: [{time: 0, count: 100}]\n",
              "    position: [100, 100]\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.frames(1);
  float farthest = 0;
  for (const Particle& p : ps.particles())
    farthest = std::max(farthest, distance(p.position.xy(), {100, 100}));
  // The extra 0.01 absorbs float rounding at the rim. The lower bound of 25 is half the radius; a
  // spread even over the area puts three quarters of the particles beyond it.
  EXPECT_LE(farthest, 50.01f);
  EXPECT_GT(farthest, 25) << "spread over the circle, not all in the centre";
}

TEST(Particles, TimeScaleZeroFreezesEverything) {
  FxWorld fx;
  fx.load(emitter("        rate: 30\n        lifetime: 2\n        loop: true\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(0.5f);
  // A reference here would make the loop below compare the live list with itself.
  const auto before = ps.particles();
  ASSERT_FALSE(before.empty());

  // The world still runs its 180 frames, but each advances scaled time by zero. That is why
  // positions and ages can be compared exactly.
  fx.world.setTimeScale(0);
  fx.seconds(3);
  ASSERT_EQ(ps.particleCount(), before.size()) << "nothing born, nothing dies";
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps.particles()[i].position, before[i].position);
    EXPECT_EQ(ps.particles()[i].age, before[i].age);
  }

  ps.clear();
  ps.play();  // a burst played while paused waits for time to run
  fx.seconds(1);
  EXPECT_EQ(ps.particleCount(), 0u);
  fx.world.setTimeScale(1);
  // Half a second at 30 per second makes about 15 particles due, so finding none would mean that
  // play was lost during the pause.
  fx.seconds(0.5f);
  EXPECT_GT(ps.particleCount(), 0u);
}

TEST(Particles, InactiveObjectNeitherEmitsNorAges) {
  FxWorld fx;
  fx.load(emitter("        rate: 10\n        lifetime: 1\n        loop: true\n"));
  auto& ps = fx.get<ParticleSystem>("E");
  ps.play();
  fx.seconds(0.55f);
  const std::size_t live = ps.particleCount();
  ps.object().setActive(false);
  // Five times the lifetime: if an inactive object still aged its particles, or emitted, the count
  // would not stay at its old value.
  fx.seconds(5);
  EXPECT_EQ(ps.particleCount(), live);
  ps.object().setActive(true);
  // Two seconds let the particles from before the pause die and the stream fill again, to 10 per
  // second times 1 s = 10.
  fx.seconds(2);
  EXPECT_EQ(ps.particleCount(), 10u) << "a steady stream again once active";
}

// Every particle's drawn state, for comparing runs.
std::vector<float> snapshot(const ParticleSystem& ps) {
  // Five floats per particle in one flat list, so a single comparison covers a whole run, and a
  // different particle count shows up as a different length.
  std::vector<float> out;
  for (const Particle& p : ps.particles())
    out.insert(out.end(), {p.position.x, p.position.y, p.size, p.rotation, p.color.r});
  return out;
}

// A and B have the same settings, so any difference between them must come from their random
// draws.
const char* kConfetti =
    "objects:\n"
    "  - name: A\n    components:\n      - type: ParticleSystem\n"
    "        playOnAwake: true\n        rate: 40\n        loop: true\n        spread: 360\n"
    "        speed: [50, 300]\n        startSize: [5, 20]\n        spin: [-90, 90]\n"
    "        colorMode: random\n        colors: ['#ff0000', '#00ff00', '#0000ff']\n"
    "  - name: B\n    components:\n      - type: ParticleSystem\n"
    "        playOnAwake: true\n        rate: 40\n        loop: true\n        spread: 360\n"
    "        speed: [50, 300]\n        startSize: [5, 20]\n        spin: [-90, 90]\n"
    "        colorMode: random\n        colors: ['#ff0000', '#00ff00', '#0000ff']\n";

// Builds a new world for each call, so no generator state carries over from one run to the next.
std::vector<float> runConfetti(std::uint64_t seed, const char* path) {
  FxWorld fx(seed);
  fx.load(kConfetti);
  fx.seconds(1);
  return snapshot(fx.get<ParticleSystem>(path));
}

TEST(Particles, SameSeedSameEffectsOtherSeedOtherEffects) {
  const auto a = runConfetti(7, "A");
  // Two empty snapshots would be equal, and the repeat check would then pass without testing
  // anything.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(runConfetti(7, "A"), a) << "the same seed repeats exactly";
  EXPECT_NE(runConfetti(8, "A"), a) << "another seed differs";
  EXPECT_NE(runConfetti(7, "B"), a) << "two emitters of one scene do not mirror each other";
}

// The run's seed reaches the effects of a scene loaded by the runtime.
std::vector<float> runScene(std::uint64_t seed) {
  EngineConfig config;
  // The same content folder that the fixture uses, but here the runtime loads the scene itself
  // instead of taking it as text.
  config.contentDir = HW_SOURCE_DIR "/tests/fixtures/fx";
  config.seed = seed;
  config.testDevice = true;
  Runtime runtime(config);
  // EXPECT, because ASSERT can only be used in functions returning void. After a failed boot the
  // run goes on.
  EXPECT_TRUE(runtime.boot(0));
  runtime.runSeconds(1);
  Object* o = runtime.world().find("Confetti");
  // A missing object gives an empty list, which the caller's size check turns into a failure.
  return o ? snapshot(*o->getComponent<ParticleSystem>()) : std::vector<float>{};
}

TEST(Particles, TheRunSeedDecidesASceneEffects) {
  const auto a = runScene(3);
  // At five floats per particle, more than 40 values means at least nine particles, enough for a
  // comparison of seeds to mean something.
  ASSERT_GT(a.size(), 40u);
  EXPECT_EQ(runScene(3), a);
  EXPECT_NE(runScene(4), a);
}

// One load must report all three mistakes, in the order of their lines, instead of stopping at the
// first: a minimum of 300 above its maximum of 50, a burst without a count, and an unknown mode.
TEST(Particles, BadSettingsAreReportedWithLine) {
  FxWorld fx;
  auto errors =
      fx.tryLoad(emitter("        speed: [300, 50]\n        bursts: [{time: 0}]\n"
                         "        colorMode: rainbow\n"));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text(),
            "t.yaml:5: E/ParticleSystem.speed: expected [min, max] with min <= max");
  EXPECT_EQ(errors[1].text(),
            "t.yaml:6: E/ParticleSystem.bursts[0]: expected a burst {time: SECONDS, count: N}");
  EXPECT_EQ(errors[2].text(),
            "t.yaml:7: E/ParticleSystem.colorMode: unknown value 'rainbow' (one of gradient, "
            "random)");
}

}  // namespace
}  // namespace hw
