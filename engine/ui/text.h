// A UI text: one string drawn in the graphic's colour inside its rectangle.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace hw {

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  // Line height in local units.
  float fontSize = 32;
  // Horizontal placement in the rectangle; lines are centred vertically.
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
