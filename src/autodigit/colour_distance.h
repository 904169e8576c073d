#pragma once

#include "core/colour_table.h"
#include "core/raster.h"

#include <optional>
#include <vector>

namespace quorvex {

// Recognition by colour distance, for charts whose curve has no single colour (anti-aliased
// screenshots, JPEG figures): a pixel is on the curve when its CIELAB distance (CIE76) to the
// curve colour is at most a tolerance; the point of a column is the weighted centre of its run.

struct Lab {
    double L = 0, a = 0, b = 0;
};
// The CIELAB colour of an sRGB colour (D65 white).
Lab labOf(Colour c);
double deltaE76(const Lab& p, const Lab& q);
// The luma of a colour (BT.601 weights), 0..255.
float lumaOf(Colour c);

// Distances of colours to one reference colour. A chart holds few distinct colours, so each is
// converted once and kept in a small direct-mapped table.
class ColourDistance {
public:
    explicit ColourDistance(Colour reference);
    float operator()(Colour c) {
        return distances_.get(
            c, [this](Colour d) { return static_cast<float>(deltaE76(labOf(d), reference_)); });
    }

private:
    Lab reference_;
    ColourTable<float, 16> distances_;
};

// How much of a pixel an anti-aliased curve covers: where its colour lies on the straight way
// from the paper colour to the curve colour (0 paper, 1 curve), or nothing when it lies off that
// way (another colour: grid, text, another curve). Without a paper colour distinct enough from
// the curve it knows nothing.
class CurveInk {
public:
    CurveInk(Colour curve, std::optional<Colour> paper);
    bool known() const { return known_; }
    std::optional<float> coverage(Colour c) const;
    // Whether a colour off the way is strong ink of its own (another curve drawn over this one,
    // not a light grid line): at least half as far from the paper as the curve colour is.
    bool foreignInk(Colour c) const;

private:
    bool known_ = false;
    Lab paperLab_;
    double curveFromPaper_ = 0;
    float paper_[3] = {0, 0, 0};
    float towards_[3] = {0, 0, 0}; // curve - paper
    float length2_ = 1;
    float offLine2_ = 0; // the largest squared distance from the way still counted
};

// The ink of a line thinner than a pixel, as JPEG leaves it. Such a line keeps no pixel of its
// colour: each pixel it crosses is a mix with the paper, and JPEG's shared colour (chroma
// averaged over two by two pixels) washes most of the line's hue out of those pixels into their
// neighbours. What stays is its darkness (luma) in the rows it covers, and its hue summed over
// the rows around it. Both must agree with a line of the curve colour.
class ThinLineInk {
public:
    ThinLineInk(Colour curve, std::optional<Colour> paper);
    // A line's darkness tells its coverage only when the curve is much darker than the paper.
    bool known() const { return known_; }
    // The share of a pixel the line covers, by its luma (0 paper .. 1 curve; at least 0).
    float coverage(Colour c) const;
    // Whether a pixel covered `cover` by its luma may belong to a thin line of the curve: its
    // hue is not clearly another (what is left of the curve's hue may be anything from none to
    // all of it).
    bool hueAllows(Colour c, float cover) const;
    // Whether the colours around a thin line (its rows and two more on each side) hold the
    // curve's hue in proportion to `ink`, the coverage summed over the line's rows.
    bool hueAgrees(const Colour* around, int count, float ink) const;
    // How strong a colour's hue is against the curve's (0 none, 1 as strong).
    float hueStrength(Colour c) const;
    // Whether colours whose hue is measurable turn from the curve's (more than about 20
    // degrees): another colour, however pale. False when their hue is too weak to tell.
    bool hueTurnsAway(const Colour* colours, int count) const;

private:
    // A hue (chroma less the paper's) along and across the curve's hue.
    std::pair<float, float> alongAndAcross(float cb, float cr) const;

    // A curve whose hue differs from the paper's less than this is grey.
    static constexpr float kGreyHue = 10;
    bool known_ = false;
    float paperLuma_ = 0, lumaStep_ = 1;          // paper luma, paper - curve luma
    float paperCb_ = 0, paperCr_ = 0;             // chroma of the paper
    float hueCb_ = 0, hueCr_ = 0, hueLength_ = 0; // curve - paper chroma
};

// The tolerance and the weights of the distance rule.
struct DistanceRule {
    // Pixels below this coverage belong to no run.
    static constexpr float kMinCoverage = 0.1f;
};

// The most common colour of the area outside the tolerance (the paper), from a sample of its
// pixels; nothing when the sample holds no such colour.
std::optional<Colour> paperColour(const Raster& raster, int left, int top, int right, int bottom,
                                  ColourDistance& distance, int tolerance);

} // namespace quorvex
