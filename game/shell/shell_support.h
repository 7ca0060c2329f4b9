// Small calls the shell's menus and panels share: listener volume, screen set-up, store
// pages and the music state of the sound player.
#pragma once

#include <string>
#include <string_view>

namespace hw {

class World;
class AudioSource;

// The global listener volume (0 silences every source that does not ignore it).
void setListenerVolume(World& world, float volume);
// A menu or level start: the screen never sleeps and only one touch is tracked.
void keepScreenOnOneTouch(World& world);
// The store's web page of a package on `host` ("https://play.google.com").
std::string storePageUrl(std::string_view host, std::string_view package);
void openStorePage(World& world, std::string_view host, std::string_view package);

// The music is entry 0 of the sound player's table; it is on when its source plays.
AudioSource& musicSource();
bool musicPlaying();

}  // namespace hw
