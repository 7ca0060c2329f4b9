// A UI text: one string drawn in the graphic's colour inside its rectangle.
#pragma once

#include <cstddef>
#include <string>

#include "engine/ui/graphic.h"

namespace hw {

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  // What one text holds at most: a hundred times the longest label the game shows (under 40
  // characters on at most 3 lines), and little enough for SDL2_ttf to lay out at once. A
  // longer text is cut, at a character, and the cut is logged naming the object.
  static constexpr std::size_t kMaxBytes = 4096;
  static constexpr std::size_t kMaxLines = 100;

  // Line height in local units.
  float fontSize = 32;
  // Horizontal placement in the rectangle; lines are centred vertically.
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  const std::string& text() const { return text_; }
  void setText(std::string t);

  void awake() override;  // a text authored in a scene is held to the caps here

 private:
  void holdToCaps();
  std::string text_;
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
