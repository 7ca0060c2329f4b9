// The component that runs an object's table-driven tweens: disabled it holds them where they
// are, enabled again they go on, destroyed they end.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace hw {

class TweenRunner : public Component {
 public:
  // A runner holds at most one tween per channel: a new move replaces the running move.
  enum class Channel : std::uint8_t { Move, Rotate, Scale };

  // The object's runner, added if it has none.
  static TweenRunner& on(Object& o);

  // Takes the tween over: kill(object) leaves it alone, and it pauses with this component.
  void run(Tween tween, Channel channel);
  // Whether a tween it runs has not ended yet.
  bool running() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  struct Entry {
    Channel channel;
    TweenId id;
  };
  void setPaused(bool paused);
  void prune();
  std::vector<Entry> tweens_;
};

}  // namespace hw
