#pragma once

#include "autodigit/colour_distance.h"
#include "autodigit/grid.h"
#include "autodigit/recognition.h"
#include "core/raster.h"

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvex {

// One bit per pixel of a rectangle of the image, row by row (bit x % 64 of word x / 64 of a row
// is column left + x).
class BitPlane {
public:
    BitPlane() = default;
    BitPlane(int left, int top, int width, int height);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int wordsPerRow() const { return words_; }
    bool contains(int x, int y) const {
        return x >= left_ && y >= top_ && x < left_ + width_ && y < top_ + height_;
    }
    // Image coordinates; outside the rectangle every bit is clear.
    bool test(int x, int y) const {
        if (!contains(x, y)) return false;
        const int i = x - left_;
        return row(y)[i >> 6] >> (i & 63) & 1;
    }
    void set(int x, int y) {
        const int i = x - left_;
        row(y)[i >> 6] |= std::uint64_t(1) << (i & 63);
    }
    void clear(int x, int y) {
        const int i = x - left_;
        row(y)[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
    }
    // The words of an image row.
    std::uint64_t* row(int y) { return bits_.data() + std::size_t(y - top_) * std::size_t(words_); }
    const std::uint64_t* row(int y) const {
        return bits_.data() + std::size_t(y - top_) * std::size_t(words_);
    }
    std::size_t count() const;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0, words_ = 0;
    ZeroedWords bits_;
};

// How a run's pixels are told to belong to the curve: the mode's colour rule, and in the
// distance mode the paper colour and the way from it to the curve colour (anti-aliased edges).
class InkRule {
public:
    // `thinLines`: pixels washed out as a thin line leaves them count too (not so for
    // markers, which keep their colour inside).
    InkRule(const Raster& raster, const Recognition& recognition, const QRect& area,
            bool thinLines = true);
    const Recognition& recognition() const { return recognition_; }
    bool distanceMode() const { return recognition_.mode == RecognitionMode::Distance; }
    std::optional<Colour> paper() const { return paper_; }
    // Colours this close to the paper's in every channel are never ink (JPEG noise, the
    // faintest anti-aliased edge): 0 when the curve colour is too near the paper to tell.
    int paperSlack() const { return paperSlack_; }
    const CurveInk& curveInk() const { return ink_; }
    const ThinLineInk& thinLineInk() const { return thin_; }
    ColourDistance& distance() const { return distance_; }
    // The weight of a curve pixel: 1 outside the distance mode; there the coverage of the
    // curve (core pixels at least 0.05), or nothing for a pixel that is no ink of the curve.
    // Pixels as dark as part of a thin line that JPEG washed out count too (see ThinLineInk):
    // the runs they make must show the curve's hue.
    struct Ink {
        float weight = 0;
        bool core = false;      // within the tolerance of the curve colour (or matching exactly)
        bool washedOut = false; // ink only by its darkness (see ThinLineInk), not its colour
    };
    std::optional<Ink> ink(Colour c) const {
        const Ink& in = inks_.get(c, [this](Colour d) { return inkOf(d); });
        if (in.weight <= 0) return std::nullopt;
        return in;
    }
    // Ink of another colour, strong enough to hide the curve where it lies over it.
    bool foreign(Colour c) const;

private:
    Ink inkOf(Colour c) const;

    Recognition recognition_;
    mutable ColourDistance distance_;
    std::optional<Colour> paper_;
    int paperSlack_ = 0;
    bool thinLines_ = true;
    CurveInk ink_;
    ThinLineInk thin_;
    // A washed-out pixel must be at least this dark to count.
    static constexpr float kThinCoverage = 0.25f;
    mutable ColourTable<Ink, 14> inks_; // the ink of each colour met
};

// The connected shapes (eight neighbours) of the pixels of one plane that another leaves out,
// as the runs of their rows. Shapes may be joined before they are numbered.
class ShapeRuns {
public:
    struct Run {
        int y, a, b; // the row and the columns, offsets in the plane
        int shape;   // after number(): the shape, 0 .. count() - 1
    };
    ShapeRuns(const BitPlane& pixels, const BitPlane& leftOut);
    std::vector<Run>& runs() { return runs_; }
    const std::vector<Run>& runs() const { return runs_; }
    // The runs of row j (offset): indices first .. last - 1.
    std::size_t rowFirst(int j) const { return rowStart_[std::size_t(j)]; }
    std::size_t rowLast(int j) const { return rowStart_[std::size_t(j) + 1]; }
    int height() const { return int(rowStart_.size()) - 1; }
    // The index of the run of row j that holds column x, if any.
    std::optional<std::size_t> runAt(int j, int x) const;
    // Makes the shapes of two runs one (before number()).
    void unite(std::size_t run1, std::size_t run2);
    // Numbers the shapes: every run's `shape`, and the count.
    void number();
    int count() const { return count_; }

private:
    int root(int i);
    std::vector<Run> runs_;
    std::vector<std::size_t> rowStart_;
    std::vector<int> parent_;
    int count_ = 0;
};

// A straight line found: its pixels' rows (horizontal) or columns (vertical) and extent.
struct StraightLine {
    bool horizontal = true;
    int from = 0, to = 0;   // rows (horizontal) or columns (vertical), inclusive
    int start = 0, end = 0; // the columns (horizontal) or rows (vertical) it spans
};

// A shape left out, with why.
enum class MaskedKind { Text, Tick, LegendSample };
struct MaskedShape {
    MaskedKind kind;
    QRect box; // image pixels
};

// The analysis of the curve colour in an area.
struct ChartCleanup {
    QRect area;      // image pixels analysed
    BitPlane ink;    // pixels of the curve colour (distance mode: with their anti-aliased edges)
    BitPlane lines;  // ink pixels of straight lines (a part of `ink`)
    BitPlane masked; // ink pixels of the shapes left out (a part of `ink`, none of `lines`)
    std::vector<StraightLine> straightLines;
    std::vector<MaskedShape> shapes;
    // The curve's usual thickness in pixels (the commonest height of a column's ink run).
    int thickness = 1;
};

// Finds the curve colour's pixels in the area, and what of them is no curve by the choices.
// `gridRows` are rows of typed or found grid lines whose bands count as straight lines.
// `dashedLines`: a row or column mostly of ink holds a dashed line (not so for a row of
// markers).
ChartCleanup analyseChart(const Raster& raster, const InkRule& rule, const QRect& area,
                          const CleanupChoices& choices, const std::vector<int>& gridRows = {},
                          int gridLineWidth = 1, bool dashedLines = true);

} // namespace quorvex
