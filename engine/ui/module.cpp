// Registers the ui components: canvases, images, raw images, texts, masks, buttons, sprites.
#include "engine/ui/module.h"

#include "engine/engine_config.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/texture_codec.h"

namespace hw {

// The strings are the names scene files use, so a C++ member can be renamed freely while changing
// a string breaks authored scenes. Several bound members are private, which is why their classes
// declare this function a friend.
void registerUiComponents(Registry& r) {
  // The fields every graphic shares (a lambda so it shares this function's access).
  auto graphicFields = [](auto b) {
    // Returns the builder so that each graphic type can chain its own fields after the shared
    // ones.
    return b.field("size", &Graphic::size)
        .field("pivot", &Graphic::pivot)
        .field("color", &Graphic::color_)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("maskable", &Graphic::maskable);
  };
  r.add<Canvas>("Canvas")
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("overrideSorting", &Canvas::overrideSorting);
  r.add<RectMask>("RectMask").field("size", &RectMask::size);

  // fillAmount binds the raw member and bypasses the clamp in setFillAmount; the getter clamps on
  // reading, so an authored 1.5 still shows as 1.
  graphicFields(r.add<Image>("Image"))
      .field("sprite", &Image::sprite_)
      .enumField("imageType", &Image::imageType,
                 {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}})
      .enumField("fillMethod", &Image::fillMethod,
                 {{"Horizontal", FillMethod::Horizontal},
                  {"Vertical", FillMethod::Vertical},
                  {"Radial360", FillMethod::Radial360}})
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillAmount", &Image::fillAmount_)
      .field("preserveAspect", &Image::preserveAspect);

  graphicFields(r.add<RawImage>("RawImage")).field("texture", &RawImage::texture_);

  graphicFields(r.add<Text>("Text"))
      .field("text", &Text::text_)
      .field("fontSize", &Text::fontSize)
      .enumField(
          "alignment", &Text::alignment,
          {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}})
      .field("bold", &Text::bold);

  // Code-bound listeners and the clicking and pressed flags are run-time state and are not
  // registered. Click goes through Button::click, so a scene call to it meets the same clickable
  // and re-entry checks as a press.
  r.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("targetGraphic", &Button::targetGraphic)
      .field("disabledColor", &Button::disabledColor)
      .method("Click", &Button::click);

  // The layer names come from sortingLayers() instead of a list written here. Together with
  // orderInLayer, the layer set here is what spriteDrawOrder sorts by.
  r.add<SpriteRenderer>("SpriteRenderer")
      .field("sprite", &SpriteRenderer::sprite_)
      .field("color", &SpriteRenderer::color_)
      .field("size", &SpriteRenderer::size)
      .enumField("sortingLayer", &SpriteRenderer::layer_, sortingLayers())
      .field("orderInLayer", &SpriteRenderer::orderInLayer)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY);
}

}  // namespace hw
