// Turning the world's drawable state into backend draws: sprites and particles by sorting
// layer, order in layer and hierarchy; then the UI on top in hierarchy order, with the
// particle systems that sit inside a canvas drawn among its graphics.
//
// Shapes come from engine/ui/geometry.h in local units, go to world units through the one
// local↔world mapping hit tests use (transform2d.h), then to pixels through a ScreenView.
#pragma once

#include "engine/render/render_backend.h"
#include "engine/render/view.h"

namespace hw {

class World;
class Image;
class ParticleSystem;
class RawImage;
class SpriteRenderer;
class Text;

void drawWorld(const World& world, const ScreenView& view, RenderBackend& backend);
// Canvases are drawn through the main camera too: input finds presses on them through it.
// `overOverlays`: only the canvases sorted at or above Canvas::kOverOverlays (drawn after the
// services' overlays), else only those below.
void drawUi(const World& world, const ScreenView& view, RenderBackend& backend,
            bool overOverlays = false);

void drawSprite(const SpriteRenderer& sprite, const ScreenView& view, RenderBackend& backend);
void drawParticles(const ParticleSystem& system, const ScreenView& view, RenderBackend& backend);
void drawImage(const Image& image, const ScreenView& view, RenderBackend& backend);
void drawRawImage(const RawImage& image, const ScreenView& view, RenderBackend& backend);
void drawText(const Text& text, const ScreenView& view, RenderBackend& backend);

// A mesh in world units moved into pixels.
Mesh toScreen(Mesh mesh, const ScreenView& view);

}  // namespace hw
