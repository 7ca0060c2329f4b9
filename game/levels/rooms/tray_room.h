// A tray room (bedroom, living room): one tray slot per step, in order of play; a table of
// name rules saying which item goes on which target and whose step it finishes; and the scene
// the next button leads to. The levels differ only in that table and that scene, so each is
// a TrayRoomLevel given to one manager class and one target class.
#pragma once

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/registry.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

class ParticleSystem;

struct TrayRoomLevel {
  // Row k: slot k's item word and target word; its step is k, the last one ends the level.
  std::span<const room::NameRule> rules;
  int nextSceneInd;  // where the next button leads, through the loading screen
};

class TrayRoomManager : public Component {
 public:
  Handle<Object> next;                  // the next button; inactive until the level is done
  std::vector<Handle<Object>> Buttons;  // the tray, one slot per step, in order of play
  int CompleteCounter = 0;
  Handle<ParticleSystem> FireWorks;  // per placed item
  Handle<ParticleSystem> Ribbons;    // at the end

  const TrayRoomLevel& level() const { return level_; }
  // Reports the level's start to the rate prompt.
  void start() override;
  // The step routine of a rule whose step is `slot`: the tray advances or completes.
  void finishStep(int slot);

 protected:
  explicit TrayRoomManager(const TrayRoomLevel& level) : level_(level) {}
  // The next button: "Clicked", then the loading screen towards the level's next scene.
  void goNext();

 private:
  const TrayRoomLevel& level_;
};

// A tray room's target: accepts the item whose indicator it is (its Drag's `ind`) when both
// names hold the words of a row of its manager's table; every matching row runs.
class TrayRoomTarget : public Component {
 public:
  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  Handle<TrayRoomManager> manager;
};

// The authored fields every tray room manager has.
template <class M>
TypeBuilder<M> trayRoomFields(TypeBuilder<M> type) {
  type.field("next", &M::next)
      .field("Buttons", &M::Buttons)
      .field("CompleteCounter", &M::CompleteCounter)
      .field("FireWorks", &M::FireWorks)
      .field("Ribbons", &M::Ribbons);
  return type;
}

}  // namespace hw
