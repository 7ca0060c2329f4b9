// Reading particle ranges and bursts from scene files.
#include "engine/fx/particle_codecs.h"

namespace hw {

void readFloatRange(const DataNode& n, FloatRange& out, LoadContext& ctx) {
  if (n.IsScalar()) {
    float v = 0;
    // `out` is assigned only after a successful read; on an error the range keeps the value it
    // had.
    if (readFloat(n, v, ctx)) out = FloatRange(v);
    return;
  }
  Vec2 v;
  if (!n.IsSequence() || n.size() != 2) {
    ctx.error(n, "expected a number or [min, max]");
    return;
  }
  if (!readVec2(n, v, ctx)) return;
  // Equal ends pass: [3, 3] is a valid range.
  if (v.x > v.y) {
    ctx.error(n, "expected [min, max] with min <= max");
    return;
  }
  out = FloatRange(v.x, v.y);
}

void readParticleBurst(const DataNode& n, ParticleBurst& out, LoadContext& ctx) {
  if (!n.IsMap() || !n["time"] || !n["count"]) {
    ctx.error(n, "expected a burst {time: SECONDS, count: N}");
    return;
  }
  // Unknown keys are reported without returning, so the two known values are still read and
  // checked.
  for (const auto& entry : n.entries()) {
    const std::string key = entry.first.Scalar();
    if (key != "time" && key != "count")
      ctx.error(entry.first, "unknown key '" + key + "' of a burst");
  }
  // The sign is tested only if the read succeeded, so an unreadable value does not also draw the
  // range error.
  if (readFloat(n["time"], out.time, ctx) && out.time < 0)
    ctx.error(n["time"], "a burst time is 0 or more");
  if (readInt(n["count"], out.count, ctx) && out.count < 0)
    ctx.error(n["count"], "a burst count is 0 or more");
}

}  // namespace hw
