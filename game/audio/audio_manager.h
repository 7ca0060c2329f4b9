// The game's one sound player: a table of named sounds, each on its own source, played and
// stopped by name; entry 0 is the background music, the rest are effects that a mute flag
// silences. It lives for the whole run; a copy arriving with a reloaded scene removes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/audio/sound.h"

namespace hw {

class Registry;

class AudioManager : public Component {
 public:
  // The sound table, authored in the scene. Entry 0 is the background music.
  std::vector<Sound> sounds;
  // Sound effects off: blocks later Play calls only (nothing playing is silenced).
  bool isSoundMute = false;
  bool canVibrate = true;

  // The live sound player; none until the first one is created (and once its world is gone).
  static inline Handle<AudioManager> instance;

  // Starts the first entry named `name` (restarting it), unless effects are muted.
  void Play(const std::string& name);
  // Stops the first entry named `name`, muted or not.
  void Stop(const std::string& name);
  // Starts or stops the music (entry 0), whatever the mute flag says.
  void BgController(bool play);
  // Stops every entry but the music.
  void KillAllSounds();
  // Vibrates the device once, if canVibrate.
  void Vibrate();

  // Creation: the first player becomes `instance` and persistent and makes one source per
  // entry; a later one destroys its object at once, before any of its sources exist.
  // It also gives every button a finger clicks its click: "Clicked" after a click whose
  // calls asked for no sound of their own.
  void awake() override;
  void onDestroy() override;

 private:
  Sound* find(const std::string& name);

  unsigned playRequests_ = 0;  // Play calls so far, heard or muted
  unsigned requestsAtClick_ = 0;
};

void registerAudioManager(Registry& r);

}  // namespace hw
