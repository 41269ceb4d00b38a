#include "pdf/code_palette.h"

#include <algorithm>
#include <cmath>

namespace {

// The lightness range of the fills, as CIE lightness (0 black, 100 white), in which equal steps
// look equal in grey: dark enough at one end for white letters, short enough of white at the
// other to be told from a blank day. The chroma (OKLab) goes from strong at the dark end to
// pale at the light end.
constexpr double kDarkest = 35;
constexpr double kLightest = 88;
constexpr double kDarkChroma = 0.15;
constexpr double kLightChroma = 0.05;
constexpr double kFirstHue = 250;     // degrees: a blue for the darkest fill
constexpr double kHueStep = 137.508;  // the golden angle, so that neighbours differ most
constexpr double kPi = 3.14159265358979323846;

double Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Encoded(double c) {
  return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// The relative luminance of a CIE lightness.
double LuminanceOfLightness(double lightness) {
  const double f = (lightness + 16) / 116;
  return lightness > 8 ? f * f * f : lightness / 903.3;
}

// Linear sRGB of an OKLab colour.
void FromOklab(double lightness, double a, double b, double rgb[3]) {
  const double l = std::pow(lightness + 0.3963377774 * a + 0.2158037573 * b, 3);
  const double m = std::pow(lightness - 0.1055613458 * a - 0.0638541728 * b, 3);
  const double s = std::pow(lightness - 0.0894841775 * a - 1.2914855480 * b, 3);
  rgb[0] = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
  rgb[1] = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
  rgb[2] = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
}

// A colour of the hue whose grey is the lightness asked for: the OKLab lightness searched for
// that luminance, the chroma lowered until sRGB can show the colour.
Rgb FillAt(double lightness, double chroma, double hueDegrees) {
  const double hue = hueDegrees * kPi / 180;
  const double luminance = LuminanceOfLightness(lightness);
  const auto shown = [](const double rgb[3]) {
    return std::all_of(rgb, rgb + 3, [](double c) { return c >= 0 && c <= 1; });
  };
  double rgb[3];
  for (;; chroma = std::max(0.0, chroma - 0.005)) {
    const double a = chroma * std::cos(hue), b = chroma * std::sin(hue);
    double low = 0, high = 1;
    for (int step = 0; step < 50; ++step) {
      const double mid = (low + high) / 2;
      FromOklab(mid, a, b, rgb);
      (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] < luminance ? low : high) = mid;
    }
    FromOklab((low + high) / 2, a, b, rgb);
    if (chroma == 0 || shown(rgb)) break;
  }
  for (double& c : rgb) c = Encoded(std::clamp(c, 0.0, 1.0));
  return Rgb{rgb[0], rgb[1], rgb[2]};
}

}  // namespace

double Luminance(Rgb c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb LetterColourOn(Rgb fill) {
  const Rgb black{0, 0, 0}, white{1, 1, 1};
  return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

std::vector<Rgb> CodeFills(const std::vector<bool>& attending) {
  // The absences first, darkest first, then the attending codes, each group in code order.
  std::vector<std::size_t> order;
  for (const bool wanted : {false, true})
    for (std::size_t i = 0; i < attending.size(); ++i)
      if (attending[i] == wanted) order.push_back(i);
  std::vector<Rgb> fills(attending.size());
  const std::size_t n = order.size();
  for (std::size_t rank = 0; rank < n; ++rank) {
    const double t = n == 1 ? 0.5 : static_cast<double>(rank) / static_cast<double>(n - 1);
    fills[order[rank]] = FillAt(kDarkest + (kLightest - kDarkest) * t,
                                kDarkChroma + (kLightChroma - kDarkChroma) * t,
                                kFirstHue + kHueStep * static_cast<double>(rank));
  }
  return fills;
}
