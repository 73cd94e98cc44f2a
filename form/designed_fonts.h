// The fonts the window was designed with are not on every system. Where one
// is missing, a substitute stands in that keeps a line of text at the designed
// height (13, 23 and 15 pixels), and the sans-serif one is narrowed so that
// the captions keep their designed widths within a pixel or so: the labels are
// placed and sized for them. Both front ends use this one table.
#pragma once

#include <string_view>

struct FontSubstitute {
  std::string_view name;  // the designed font
  int height;             // its designed character height in pixels
  std::string_view family;
  int pixelSize;  // the substitute's character height in pixels
  int stretch;    // its width, in percent of its normal width
};

inline constexpr FontSubstitute kFontSubstitutes[] = {
    {"MS Sans Serif", 11, "Liberation Sans", 11, 95},  // line height 13
    {"Comic Sans MS", 16, "Comic Neue", 20, 100},      // line height 23
    {"Comic Sans MS", 11, "Comic Neue", 13, 100},      // line height 15
};

// The substitute for a designed font, or null when the table has none.
inline const FontSubstitute* FindFontSubstitute(std::string_view name, int height) {
  for (const FontSubstitute& s : kFontSubstitutes) {
    if (s.name == name && s.height == height) return &s;
  }
  return nullptr;
}
