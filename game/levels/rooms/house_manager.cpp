// The house front's manager: popups, the step routine with its thresholds, the step-button
// hand-over and the next handlers.
#include "game/levels/rooms/house_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "game/decor/scale_tween_helper.h"
#include "game/levels/rooms/room_level.h"

namespace hw {
namespace {

constexpr int kSteps = HouseManager::kLastStep + 1;

// Entry i of an authored list, or null when the list is too short (reported at start).
Object* entry(const std::vector<Handle<Object>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

void checkLength(const Object& owner, const char* field, std::size_t length) {
  if (length < kSteps)
    log::error("HouseManager on '" + owner.path() + "': " + field + " has " +
               std::to_string(length) + " entries, the six steps need " + std::to_string(kSteps));
}

}  // namespace

void HouseManager::start() {
  checkLength(object(), "PopUps", PopUps.size());
  checkLength(object(), "Buttons", Buttons.size());
  level::reportLevelStart(world());
}

void HouseManager::PopupOpen(int layerIndex) {
  level::playSound("Clicked");
  for (const Handle<Object>& popup : PopUps)
    if (popup) popup->setActive(false);
  if (Object* popup = entry(PopUps, layerIndex))
    popup->setActive(true);
  else
    log::error("HouseManager on '" + object().path() + "': no popup " + std::to_string(layerIndex));
}

void HouseManager::NextScene1() {
  level::nextThroughLoading(world(), kNextSceneInd1);
}

void HouseManager::NextScene2() {
  level::nextThroughLoading(world(), kNextSceneInd2);
}

void HouseManager::finishStep(int step) {
  if (!room::countStep(CompleteCounter, kThresholds[step])) return;
  if (step < kLastStep)
    advance(step);
  else
    complete();
}

// Unlike the room trays, the step buttons stay on screen: a finished step's button only
// stops answering, and the next one starts answering and pulsing.
void HouseManager::advance(int step) {
  if (Object* popup = entry(PopUps, step)) popup->setActive(false);
  Object* current = entry(Buttons, step);
  Object* following = entry(Buttons, step + 1);
  if (current) room::setInteractable(*current, false);
  if (following) room::setInteractable(*following, true);
  if (current) room::stopHint(*current);
  if (following)
    if (auto* hint = following->getComponent<ScaleTweenHelper>()) hint->setEnabled(true);
  if (current) room::passHintHand(world(), *current, following);
}

void HouseManager::complete() {
  if (Object* popup = entry(PopUps, kLastStep)) popup->setActive(false);
  if (Object* last = entry(Buttons, kLastStep)) {
    room::setInteractable(*last, false);
    room::stopHint(*last);
    room::passHintHand(world(), *last, nullptr);
  }
  level::playSound("Complete");
  if (ParticleSystem* ribbons = Ribbons.get()) ribbons->play();
  next->setActive(true);
}

void registerHouseManager(Registry& r) {
  r.add<HouseManager>("HouseManager")
      .field("next", &HouseManager::next)
      .field("PopUps", &HouseManager::PopUps)
      .field("Buttons", &HouseManager::Buttons)
      .field("CompleteCounter", &HouseManager::CompleteCounter)
      .field("Ribbons", &HouseManager::Ribbons)
      .field("Poof", &HouseManager::Poof)
      .method("PopupOpen", &HouseManager::PopupOpen)
      .method("NextScene1", &HouseManager::NextScene1)
      .method("NextScene2", &HouseManager::NextScene2);
}

}  // namespace hw
