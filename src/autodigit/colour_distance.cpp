#include "autodigit/colour_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace quorvex {

namespace {

// sRGB channel values 0..255 as linear light.
const std::array<double, 256>& linearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[std::size_t(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double labCurve(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

} // namespace

Lab labOf(Colour c) {
    const auto& linear = linearTable();
    const double r = linear[std::size_t(redOf(c))], g = linear[std::size_t(greenOf(c))],
                 b = linear[std::size_t(blueOf(c))];
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE76(const Lab& p, const Lab& q) {
    const double dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

ColourDistance::ColourDistance(Colour reference) : reference_(labOf(reference)) {}

CurveInk::CurveInk(Colour curve, std::optional<Colour> paper) {
    if (!paper) return;
    const float p[3] = {float(redOf(*paper)), float(greenOf(*paper)), float(blueOf(*paper))};
    const float c[3] = {float(redOf(curve)), float(greenOf(curve)), float(blueOf(curve))};
    length2_ = 0;
    for (int i = 0; i < 3; ++i) {
        paper_[i] = p[i];
        towards_[i] = c[i] - p[i];
        length2_ += towards_[i] * towards_[i];
    }
    // A curve nearly the colour of the paper leaves no measurable coverage.
    known_ = length2_ >= 60.0f * 60.0f;
    paperLab_ = labOf(*paper);
    curveFromPaper_ = deltaE76(labOf(curve), paperLab_);
    const float offLine = std::max(24.0f, 0.15f * std::sqrt(length2_));
    offLine2_ = offLine * offLine;
}

std::optional<float> CurveInk::coverage(Colour c) const {
    if (!known_) return std::nullopt;
    const float v[3] = {float(redOf(c)) - paper_[0], float(greenOf(c)) - paper_[1],
                        float(blueOf(c)) - paper_[2]};
    const float along = (v[0] * towards_[0] + v[1] * towards_[1] + v[2] * towards_[2]) / length2_;
    float off2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = v[i] - along * towards_[i];
        off2 += d * d;
    }
    if (off2 > offLine2_) return std::nullopt;
    return std::clamp(along, 0.0f, 1.0f);
}

bool CurveInk::foreignInk(Colour c) const {
    return known_ && !coverage(c) && deltaE76(labOf(c), paperLab_) > 0.5 * curveFromPaper_;
}

float lumaOf(Colour c) {
    return 0.299f * float(redOf(c)) + 0.587f * float(greenOf(c)) + 0.114f * float(blueOf(c));
}

namespace {
float blueDifference(Colour c) {
    return -0.1687f * float(redOf(c)) - 0.3313f * float(greenOf(c)) + 0.5f * float(blueOf(c));
}
float redDifference(Colour c) {
    return 0.5f * float(redOf(c)) - 0.4187f * float(greenOf(c)) - 0.0813f * float(blueOf(c));
}
} // namespace

ThinLineInk::ThinLineInk(Colour curve, std::optional<Colour> paper) {
    if (!paper) return;
    paperLuma_ = lumaOf(*paper);
    lumaStep_ = paperLuma_ - lumaOf(curve);
    known_ = lumaStep_ >= 40;
    paperCb_ = blueDifference(*paper);
    paperCr_ = redDifference(*paper);
    hueCb_ = blueDifference(curve) - paperCb_;
    hueCr_ = redDifference(curve) - paperCr_;
    hueLength_ = std::hypot(hueCb_, hueCr_);
}

float ThinLineInk::coverage(Colour c) const {
    return std::max(0.0f, (paperLuma_ - lumaOf(c)) / lumaStep_);
}

std::pair<float, float> ThinLineInk::alongAndAcross(float cb, float cr) const {
    if (hueLength_ < kGreyHue) return {0.0f, std::hypot(cb, cr)};
    return {(cb * hueCb_ + cr * hueCr_) / hueLength_,
            std::abs(cb * hueCr_ - cr * hueCb_) / hueLength_};
}

bool ThinLineInk::hueAllows(Colour c, float cover) const {
    const auto [along, across] =
        alongAndAcross(blueDifference(c) - paperCb_, redDifference(c) - paperCr_);
    constexpr float kPixelNoise = 30;
    return along >= -kPixelNoise &&
           across <= kPixelNoise + 0.5f * cover * std::max(hueLength_, 0.3f * lumaStep_);
}

bool ThinLineInk::hueTurnsAway(const Colour* colours, int count) const {
    if (count <= 0 || hueLength_ < kGreyHue) return false;
    float cb = 0, cr = 0;
    for (int i = 0; i < count; ++i) {
        cb += blueDifference(colours[i]) - paperCb_;
        cr += redDifference(colours[i]) - paperCr_;
    }
    // A third of the curve's hue on average is a hue to tell by.
    if (std::hypot(cb, cr) < 0.33f * hueLength_ * float(count)) return false;
    const auto [along, across] = alongAndAcross(cb, cr);
    return along <= 0 || across > 0.35f * along;
}

float ThinLineInk::hueStrength(Colour c) const {
    if (hueLength_ <= 0) return 0;
    return std::hypot(blueDifference(c) - paperCb_, redDifference(c) - paperCr_) / hueLength_;
}

bool ThinLineInk::hueAgrees(const Colour* around, int count, float ink) const {
    float cb = 0, cr = 0;
    for (int i = 0; i < count; ++i) {
        cb += blueDifference(around[i]) - paperCb_;
        cr += redDifference(around[i]) - paperCr_;
    }
    // JPEG noise in the chroma summed over the rows, and the share of the hue that may be lost
    // to the columns beside or to quantisation.
    const float noise = 2.0f + 0.5f * float(count);
    const auto [along, across] = alongAndAcross(cb, cr);
    if (hueLength_ < kGreyHue) return across <= noise + 0.15f * ink * lumaStep_;
    const float expected = ink * hueLength_;
    return along >= 0.15f * expected - noise && along <= 1.6f * expected + noise &&
           across <= 0.5f * expected + noise;
}

std::optional<Colour> paperColour(const Raster& raster, int left, int top, int right, int bottom,
                                  ColourDistance& distance, int tolerance) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, raster.width() - 1);
    bottom = std::min(bottom, raster.height() - 1);
    if (right < left || bottom < top) return std::nullopt;
    constexpr int kSamples = 64;
    const int stepX = std::max(1, (right - left + 1) / kSamples);
    const int stepY = std::max(1, (bottom - top + 1) / kSamples);
    std::unordered_map<Colour, int> counts;
    for (int y = top; y <= bottom; y += stepY)
        for (int x = left; x <= right; x += stepX)
            ++counts[raster.pixel(x, y)];
    std::optional<Colour> paper;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (distance(colour) > float(tolerance) &&
            (count > most || (count == most && paper && colour < *paper))) {
            paper = colour;
            most = count;
        }
    return paper;
}

} // namespace quorvex
