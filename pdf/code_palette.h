// The fills of the attendance codes in a picture of a register. Every code gets a lightness of
// its own, so that the codes stay apart in grey print and for readers who tell few hues apart
// (lightness is what every kind of colour blindness keeps); the hues, turned far apart from one
// code to the next, help the others. The codes that count as attending are the light end, the
// absences the dark end, so that the common day stays quiet and the absences stand out. No
// fill comes near white, which is kept for blank days.
#pragma once

#include <cstddef>
#include <vector>

struct Rgb {
  double r = 0, g = 0, b = 0;  // sRGB, 0 to 1
};

// The grey a printer makes of the colour: its relative luminance (0 black, 1 white).
double Luminance(Rgb c);

// The contrast of two colours, 1 to 21 (the ratio of their luminances, each plus 0.05).
double ContrastRatio(Rgb a, Rgb b);

// The colour of the letters written on a fill: black or white, whichever stands out more.
Rgb LetterColourOn(Rgb fill);

// One fill per code, in the order given; attending[i] tells whether code i counts as
// attending (its present mark is set).
std::vector<Rgb> CodeFills(const std::vector<bool>& attending);
