// A rectangle to copy into the fight picture, and what it moves with
// between two ticks of smooth motion (motion_picture.h).
#pragma once

#include <cstdint>

#include "base/vb_types.h"

// A rectangle to copy: target position, size, source position.
struct BlitRect {
  Long TargetX = 0, TargetY = 0;
  Long Width = 0, Height = 0;
  Long SrcX = 0, SrcY = 0;
};

// What a blit of the fight picture moves with between ticks.
enum class Mover : std::uint8_t { Still, World, Item, Fighter1, Fighter2, Shadow1, Shadow2, Shot1, Shot2 };
constexpr int MoverCount = 9;

// A blit's mover and where it lies before the drawing step cut it; without
// Whole, the blit as drawn.
struct BlitMotion {
  Mover With = Mover::Still;
  bool HasWhole = false;
  BlitRect Whole;
};
