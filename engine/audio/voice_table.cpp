// Voice bookkeeping by the clock.
#include "engine/audio/voice_table.h"

#include <cmath>

namespace hw {

VoiceId VoiceTable::start(const SoundClip& clip, float volume, bool loop, bool waiting) {
  VoiceId id = next_++;
  // Ids start at 1 and skip 0 when the counter wraps, so 0 never names a voice.
  if (next_ == 0) next_ = 1;
  // Only the clip's address is kept, so the clip must outlive the voice: advance() reads its
  // length through it.
  voices_[id] = {&clip, 0.0, volume, loop, waiting};
  return id;
}

// Does nothing for an id whose voice has ended.
void VoiceTable::begin(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.waiting = false;
}

void VoiceTable::setVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

const VoiceTable::Voice* VoiceTable::find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

double VoiceTable::position(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->position : 0.0;
}

float VoiceTable::volume(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->volume : 0.f;
}

const SoundClip* VoiceTable::clip(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->clip : nullptr;
}

bool VoiceTable::loops(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && v->loop;
}

void VoiceTable::advance(double seconds) {
  if (paused_ || seconds <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.waiting) {
      ++it;
      continue;
    }
    v.position += seconds;
    const double length = v.clip->seconds;
    if (v.position >= length) {
      // A loop of zero length ends too, since fmod by zero would leave the position NaN.
      if (!v.loop || length <= 0) {
        it = voices_.erase(it);
        continue;
      }
      // The remainder keeps the overshoot: a 2 s loop at 1.9 s, moved on by 0.5 s, reaches 2.4 and
      // resumes at 0.4.
      v.position = std::fmod(v.position, length);
    }
    ++it;
  }
}

}  // namespace hw
