// The shell's shared calls into engine services and the sound player.
#include "game/shell/shell_support.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "game/audio/audio_manager.h"

namespace hw {

void setListenerVolume(World& world, float volume) {
  world.service<Audio>().setListenerVolume(volume);
}

void keepScreenOnOneTouch(World& world) {
  world.service<Device>().setSleepTimeout(Device::kNeverSleep);
  // The input system is the switch that acts on touches.
  world.service<InputSystem>().setMultiTouchEnabled(false);
}

std::string storePageUrl(std::string_view host, std::string_view package) {
  std::string url(host);
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += "/store/apps/details?id=";
  url += package;
  return url;
}

void openStorePage(World& world, std::string_view host, std::string_view package) {
  world.service<Device>().openLinkOut(storePageUrl(host, package));
}

AudioSource& musicSource() {
  return *AudioManager::instance->sounds[0].source;
}

bool musicPlaying() {
  return musicSource().isPlaying();
}

}  // namespace hw
