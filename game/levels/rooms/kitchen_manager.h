// The kitchen level: ten items over two sliding pages. Five placed items unlock the
// next-page arrow; the tenth ends the level, hides the arrows and shows the next button.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class Button;
class ParticleSystem;
class Registry;

class KitchenManager : public Component {
 public:
  static constexpr int kUnlockCount = 5;      // placements that unlock the next-page arrow
  static constexpr int kCompleteCount = 10;   // placements that end the level
  static constexpr float kPageOffset = 1800;  // local x of a page slid out
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr int kLastPage = 1;
  static constexpr int kNextSceneInd = 5;
  static constexpr int kNextSceneInd2 = 9;

  int counter = 0;                     // the page shown (during a slide: the page coming in)
  Handle<Object> Next;                 // the next-level button; inactive until the level is done
  Handle<Object> Bar;                  // holds the two page arrows
  Handle<Button> next;                 // the next-page arrow
  Handle<Button> previous;             // the previous-page arrow
  std::vector<Handle<Object>> Scenes;  // the pages, in order
  std::vector<Handle<Object>> Img1;    // the second page's items: usable while it is shown
  std::vector<Handle<Object>> Img2;    // the first page's items: usable from the start
  int CompleteCounter = 0;
  Handle<ParticleSystem> Ribbons;    // at the end
  Handle<ParticleSystem> FireWorks;  // per placed item

  // Reports the level's start to the rate prompt.
  void start() override;
  // Runs an arrow press that waited for a piece to settle.
  void update() override;
  // The arrows: true slides to the following page, false to the one before; nothing past
  // either end. Both arrows are off until the pages have settled. While a piece is held or
  // gliding home the press waits, and slides once the piece has settled.
  void Movenext(bool moveNext);
  // Next handlers: "Clicked", then the loading screen towards scene 5 / scene 9.
  void NextScene();
  void NextScene2();
  // The step routine of each placed item.
  void finishStep();
  // Switches the colliders of the objects in `items` (target start: Img2 on).
  static void setCollidersEnabled(const std::vector<Handle<Object>>& items, bool enabled);

 private:
  void pageArrived(bool movedNext);
  bool pieceInHand() const;

  std::optional<bool> waitingMove_;  // an arrow press waiting for a piece to settle
};

void registerKitchenManager(Registry& r);

}  // namespace hw
