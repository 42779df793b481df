// Direct writes into the display buffer: recolouring a rectangle (ATT), a
// framed box with its shadow in one pass (BXX) or growing from its centre
// (XBXX), and a saved image put back from the edges inwards (IMBOX).
// Numeric arguments are cut to whole numbers, missing or non-numeric ones
// count as 0, and attributes use their low 8 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen.h"
#include "formats/value.h"

namespace vk {

// The PC's video mode: 7 on a monochrome display, 3 otherwise.
int video_mode();
// The text page of that mode; both modes share the one display buffer here.
Screen& video_buffer();

// Rectangle fill: every cell gets attr, and ch too unless ch is 0.
void fill_rect(int top, int left, int bottom, int right, uint8_t attr, uint8_t ch);

// ATT(top, left, bottom, right, attr [, char]): with exactly six arguments
// the characters become the first character of char (code 0 when empty).
Value ATT(const Args& a);
void ATT(int top, int left, int bottom, int right, int attr);
void ATT(int top, int left, int bottom, int right, int attr, std::string_view ch);

// BXX(top, left, bottom, right, attr, shadow, shadow_attr, frame).
Value BXX(const Args& a);
void BXX(int top, int left, int bottom, int right, int attr, int shadow, int shadow_attr, std::string_view frame);

// The box XBXX draws for these corners: a corner off the screen, or one
// the wrong way round, falls back to the screen's edge.
Rect xbxx_corners(int top, int left, int bottom, int right);
// XBXX(... as BXX ..., speed): grows the box from its centre.
Value XBXX(const Args& a);
void XBXX(int top, int left, int bottom, int right, int attr, int shadow, int shadow_attr,
          std::string_view frame, int speed);

// IMBOX(top, left, bottom, right, image, speed): the image put back cell by
// cell, outer rows and columns first.
Value IMBOX(const Args& a);
void IMBOX(int top, int left, int bottom, int right, std::string_view image, int speed);

// The shadow of a box at shadow position code (1, 3, 7, 9; others: none).
void draw_shadow(int top, int left, int bottom, int right, int shadow, uint8_t shadow_attr);

// The growth of XBXX on an already corrected rectangle: the lines painted,
// in order, and the pauses between them (a step with pause > 0 paints nothing).
struct GrowthStep {
    Rect paint;
    int pause = 0;
};
std::vector<GrowthStep> xbxx_growth(int top, int left, int bottom, int right, int speed);

// The order in which IMBOX restores cells, each with the pause after it.
struct WipeStep {
    int row, col, pause;
};
std::vector<WipeStep> imbox_order(int top, int left, int bottom, int right, int speed);

}  // namespace vk
