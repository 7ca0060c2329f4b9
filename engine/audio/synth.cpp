// The synthesiser: oscillators with sweeps, envelopes, wobbles and filters, mixed and scaled.
//
// Loops: everything is rendered onto a circular timeline, so a tail that runs past the end
// sounds over the beginning; a layer that fills the loop is held (no envelope) and its pitch
// and wobbles are nudged to whole cycles; filters are run once over the loop before the pass
// that is kept. Together that makes the last sample flow into the first.
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <utility>

namespace hw {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A deterministic noise source (splitmix64), so a recipe renders the same everywhere.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float next() {  // uniform in [-1, 1)
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0);
  }

 private:
  std::uint64_t state_;
};

// A second-order low- or high-pass filter (Butterworth Q), run in place.
class Biquad {
 public:
  Biquad(double cutoff, int rate, bool high) {
    double w = kTwoPi * std::min(cutoff, 0.45 * rate) / rate;
    double alpha = std::sin(w) / std::numbers::sqrt2;  // sin(w) / (2Q), Q = 1/sqrt(2)
    double c = std::cos(w), a0 = 1 + alpha;
    if (high) {
      b0_ = (1 + c) / 2 / a0;
      b1_ = -(1 + c) / a0;
    } else {
      b0_ = (1 - c) / 2 / a0;
      b1_ = (1 - c) / a0;
    }
    b2_ = b0_;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
  }
  void run(std::vector<float>& buffer, bool keep) {
    for (float& x : buffer) {
      double y = b0_ * x + z1_;
      z1_ = b1_ * x - a1_ * y + z2_;
      z2_ = b2_ * x - a2_ * y;
      if (keep) x = static_cast<float>(y);
    }
  }

 private:
  double b0_, b1_, b2_, a1_, a2_, z1_ = 0, z2_ = 0;
};

// sin and cos of a steady wobble, advanced by rotation instead of a call per sample; put
// back on the exact values every few thousand samples so it never drifts.
class Phasor {
 public:
  Phasor(double hz, int rate)
      : step_(kTwoPi * hz / rate), rs_(std::sin(step_)), rc_(std::cos(step_)) {}
  double sin() const { return s_; }
  double cos() const { return c_; }
  void next() {
    if (++i_ % 4096 == 0) {
      s_ = std::sin(step_ * static_cast<double>(i_));
      c_ = std::cos(step_ * static_cast<double>(i_));
      return;
    }
    const double s = s_ * rc_ + c_ * rs_;
    c_ = c_ * rc_ - s_ * rs_;
    s_ = s;
  }

 private:
  double step_, rs_, rc_, s_ = 0, c_ = 1;
  std::uint64_t i_ = 0;
};

double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// One sounding stretch of an instrument: a layer, or a note of a track.
struct Span {
  const Instrument* sound = nullptr;
  double f0 = 440, f1 = 440;  // start and end of the sweep within each period
  double begin = 0;           // first sample in the clip
  double total = 0;           // samples rendered
  double period = 0;          // the envelope and sweep restart every `period` samples
  double gate = 0;            // within a period, samples before the release starts
  bool held = false;          // fills a loop: no envelope, whole cycles
};

double envelopeAt(const Envelope& e, double t, double gate, int rate) {
  const double a = std::max(0.001, static_cast<double>(e.attack)) * rate;
  const double d = e.decay * rate, s = e.sustain;
  const double r = std::max(0.003, static_cast<double>(e.release)) * rate;
  auto held = [&](double x) {
    if (x < a) return x / a;
    if (x < a + d) {
      double k = 1 - (x - a) / d;
      return s + (1 - s) * k * k;
    }
    return s;
  };
  if (t < gate) return held(t);
  double k = 1 - (t - gate) / r;
  return k <= 0 ? 0 : held(gate) * k * k;
}

class SpanRenderer {
 public:
  SpanRenderer(std::vector<float>& out, bool wrap, int rate, std::uint64_t seed)
      : out_(out), wrap_(wrap), rate_(rate), noise_(seed) {}

  void render(const Span& span) {
    const Instrument& in = *span.sound;
    const double n = static_cast<double>(out_.size());
    double vibratoRate = in.vibrato.rate, tremoloRate = in.tremolo.rate;
    double scale = 1;  // nudges a held layer's pitch to whole cycles over the loop
    if (span.held) {
      const double seconds = n / rate_;
      auto whole = [&](double hz) { return std::max(1.0, std::round(hz * seconds)) / seconds; };
      if (in.vibrato.active()) vibratoRate = whole(vibratoRate);
      if (in.tremolo.active()) tremoloRate = whole(tremoloRate);
      double cycles = 0;
      // A wobble of whole cycles adds no cycles of its own, so the plain pitch is counted.
      walkFrequency(span, 0, 1, [&](double f) { cycles += f / rate_; });
      if (cycles >= 0.5) scale = std::round(cycles) / cycles;
      if (in.wave == Wave::Noise) table(static_cast<std::size_t>(std::round(cycles * scale)));
    }
    const std::vector<float> partials = in.harmonics.empty() ? std::vector<float>{1} : in.harmonics;
    const double nyquist = rate_ / 2.0;
    double phase = 0;
    std::size_t drawn = 0;  // noise values passed so far
    float prev = draw(drawn), next = draw(drawn + 1);
    std::size_t i = 0;
    Phasor tremolo(tremoloRate, rate_);
    walkFrequency(span, vibratoRate, scale, [&](double f) {
      const double t = static_cast<double>(i);
      const double dt = f / rate_;
      double v = 0;
      switch (in.wave) {
        case Wave::Sine: {
          // Partials by the recurrence sin(kx) = 2cos(x)sin((k-1)x) - sin((k-2)x).
          const double x = kTwoPi * phase, s1 = std::sin(x);
          v = partials[0] * s1;
          if (partials.size() > 1) {
            const double c2 = 2 * std::cos(x);
            double before = 0, now = s1;
            for (std::size_t k = 1; k < partials.size() && f * (k + 1) < nyquist; ++k) {
              const double higher = c2 * now - before;
              before = now;
              now = higher;
              v += partials[k] * now;
            }
          }
          break;
        }
        case Wave::Triangle:  // starts rising through zero, so notes begin softly
          v = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
          break;
        case Wave::Saw:
          v = 2 * phase - 1 - polyBlep(phase, dt);
          break;
        case Wave::Square:
          v = (phase < in.duty ? 1 : -1) + polyBlep(phase, dt) -
              polyBlep(std::fmod(phase + 1 - in.duty, 1.0), dt);
          break;
        case Wave::Noise:
          v = prev + (next - prev) * phase;
          break;
      }
      double level = in.gain;
      if (!span.held) {
        const double inPeriod = span.period >= span.total ? t : std::fmod(t, span.period);
        level *= envelopeAt(in.envelope, inPeriod, span.gate, rate_);
      }
      if (in.tremolo.active()) level *= 1 - in.tremolo.depth * 0.5 * (1 - tremolo.cos());
      tremolo.next();
      add(span.begin + t, static_cast<float>(v * level));
      phase += dt;
      while (phase >= 1) {
        phase -= 1;
        if (in.wave == Wave::Noise) {
          prev = next;
          next = draw(++drawn + 1);
        }
      }
      ++i;
    });
    table(0);
  }

 private:
  // Calls `fn` with the frequency of every sample of the span, sweeps and vibrato applied.
  template <class Fn>
  void walkFrequency(const Span& span, double vibratoRate, double scale, Fn fn) const {
    const Instrument& in = *span.sound;
    const std::size_t count = static_cast<std::size_t>(span.total);
    const double step = std::pow(span.f1 / span.f0, 1.0 / std::max(1.0, span.period));
    const bool wobble = in.vibrato.active() && vibratoRate > 0;
    Phasor vibrato(vibratoRate, rate_);
    double f = span.f0, nextRestart = span.period;
    for (std::size_t i = 0; i < count; ++i) {
      if (static_cast<double>(i) >= nextRestart) {
        f = span.f0;
        nextRestart += span.period;
      }
      double v = f * scale;
      if (wobble) {
        v *= 1 + in.vibrato.depth * vibrato.sin();
        vibrato.next();
      }
      fn(v);
      f *= step;
    }
  }

  // A held noise layer repeats a fixed list of values, so the loop has no seam.
  void table(std::size_t size) {
    tableSize_ = size;
    table_.resize(size);
    for (float& v : table_) v = noise_.next();
  }
  // The noise value at `index`: from the table when there is one, else a fresh one.
  float draw(std::size_t index) { return tableSize_ ? table_[index % tableSize_] : noise_.next(); }

  void add(double at, float v) {
    auto index = static_cast<std::size_t>(at);
    if (index >= out_.size()) {
      if (!wrap_) return;
      index %= out_.size();
    }
    out_[index] += v;
  }

  std::vector<float>& out_;
  bool wrap_;
  int rate_;
  Noise noise_;
  std::vector<float> table_;
  std::size_t tableSize_ = 0;
};

}  // namespace

std::size_t renderedLength(const SoundRecipe& recipe, int rate) {
  return static_cast<std::size_t>(std::max(1.0, std::round(recipe.duration * rate)));
}

struct RecipeRender::State {
  State(SoundRecipe r, int sampleRate)
      : recipe(std::move(r)),
        rate(sampleRate),
        n(renderedLength(recipe, rate)),
        mix(n, 0.f),
        part(n, 0.f),
        seed(recipe.seed) {
    plan();
  }

  // Lists the units in the order they run; each is whole and runs once.
  void plan() {
    const double clip = static_cast<double>(n);
    for (const Layer& layer : recipe.layers) {
      units.push_back([this, &layer, clip] {
        std::fill(part.begin(), part.end(), 0.f);
        Span span;
        span.sound = &layer.sound;
        span.f0 = layer.freqStart;
        span.f1 = layer.freqEnd;
        span.begin = std::round(layer.start * rate);
        double length = layer.length < 0 ? clip - span.begin : std::round(layer.length * rate);
        span.total = std::clamp(length, 1.0, recipe.loop ? clip : clip - span.begin);
        span.period = span.total;
        if (layer.repeat > 0) {
          span.period = std::min(span.total, static_cast<double>(layer.repeat) * rate);
          // In a loop the strokes must divide the clip evenly.
          if (recipe.loop && span.total == clip)
            span.period = clip / std::max(1.0, std::round(clip / span.period));
        }
        span.held = recipe.loop && span.total == clip && layer.repeat <= 0;
        span.gate =
            std::max(0.0, span.period - std::max(0.003f, layer.sound.envelope.release) * rate);
        SpanRenderer(part, recipe.loop, rate, ++seed).render(span);
      });
      planInstrumentFilters(layer.sound);
      units.push_back([this] { addPart(); });
    }

    const double samplesPerBeat = 60.0 / recipe.tempo * rate;
    for (const Track& track : recipe.tracks) {
      units.push_back([this] {
        std::fill(part.begin(), part.end(), 0.f);
        renderer.emplace(part, recipe.loop, rate, ++seed);
      });
      for (const Note& note : track.notes) {
        for (float f : note.freqs) {
          units.push_back([this, &track, &note, f, clip, samplesPerBeat] {
            Span span;
            span.sound = &track.instrument;
            span.f0 = span.f1 = f;
            span.begin = std::round(note.beat * samplesPerBeat);
            span.gate = std::round(note.beats * samplesPerBeat);
            span.total = span.gate + std::max(0.003f, track.instrument.envelope.release) * rate;
            span.total = std::min(span.total, clip);
            span.period = span.total;
            renderer->render(span);
          });
        }
      }
      planInstrumentFilters(track.instrument);
      units.push_back([this] {
        addPart();
        renderer.reset();
      });
    }
    // Freed before the PCM is made: the music's buffers would otherwise all be held at once.
    units.push_back([this] { part = std::vector<float>(); });

    planFilter(mix, recipe.lowpass, false);
    units.push_back([this] {
      if (!recipe.loop) {
        // A short fade at the very end, so a cut-off tail never clicks.
        const std::size_t fade = std::min<std::size_t>(n, static_cast<std::size_t>(0.005 * rate));
        for (std::size_t i = 0; i < fade; ++i)
          mix[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
      }
      for (float v : mix) peak = std::max(peak, std::abs(v));
    });
    units.push_back([this] {
      const double gain = peak > 1e-9f ? recipe.volume / peak : 0;
      pcm.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        pcm[i] = static_cast<std::int16_t>(
            std::clamp(std::lround(mix[i] * gain * 32767), -32767l, 32767l));
      mix = std::vector<float>();
    });
  }

  void planInstrumentFilters(const Instrument& in) {
    planFilter(part, in.lowpass, false);
    planFilter(part, in.highpass, true);
  }

  // A loop is filtered twice, so the filter state at the start is the state the end leaves
  // behind; the two passes are separate units.
  void planFilter(std::vector<float>& buffer, float cutoff, bool high) {
    if (cutoff <= 0) return;
    if (recipe.loop) {
      units.push_back([this, &buffer, cutoff, high] {
        filter.emplace(cutoff, rate, high);
        filter->run(buffer, false);
      });
      units.push_back([this, &buffer] { filter->run(buffer, true); });
    } else {
      units.push_back([this, &buffer, cutoff, high] {
        filter.emplace(cutoff, rate, high);
        filter->run(buffer, true);
      });
    }
  }

  void addPart() {
    for (std::size_t i = 0; i < n; ++i) mix[i] += part[i];
  }

  const SoundRecipe recipe;
  const int rate;
  const std::size_t n;
  std::vector<float> mix, part;
  std::uint64_t seed;
  std::optional<SpanRenderer> renderer;  // a track's: its noise runs on from note to note
  std::optional<Biquad> filter;          // carries its state from the warm-up pass to the kept one
  float peak = 0;
  std::vector<std::int16_t> pcm;
  std::vector<std::function<void()>> units;
  std::size_t next = 0;
};

RecipeRender::RecipeRender(SoundRecipe recipe, int rate)
    : state_(std::make_unique<State>(std::move(recipe), rate)) {}
RecipeRender::~RecipeRender() = default;
RecipeRender::RecipeRender(RecipeRender&&) noexcept = default;
RecipeRender& RecipeRender::operator=(RecipeRender&&) noexcept = default;

bool RecipeRender::step(std::chrono::steady_clock::time_point deadline) {
  State& s = *state_;
  while (s.next < s.units.size()) {
    s.units[s.next++]();
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  return done();
}

bool RecipeRender::done() const {
  return state_->next == state_->units.size();
}

std::vector<std::int16_t> RecipeRender::take() {
  return done() ? std::move(state_->pcm) : std::vector<std::int16_t>{};
}

std::vector<std::int16_t> renderRecipe(const SoundRecipe& recipe, int rate, stdx::stop_token stop) {
  RecipeRender render(recipe, rate);
  // A unit at a time, so a stop is seen between units.
  while (!render.done()) {
    if (stop.stop_requested()) return {};
    render.step({});
  }
  return render.take();
}

}  // namespace hw
