#pragma once

#include "autodigit/chart_cleanup.h"

#include <QPointF>
#include <optional>
#include <vector>

namespace quorvex {

// A vertical run of curve pixels in one column: its rows, its weighted centre and the sum of its
// weights (its height in pixels when every pixel weighs 1).
struct TrackRun {
    int top = 0, bottom = 0;
    double centre = 0;
    double strength = 0;
    // Something else lies right above (below) the run and may hide part of the curve there: a
    // straight line, ink of another colour, the edge of the area.
    bool hiddenAbove = false, hiddenBelow = false;
    // Made only of the pixels of a straight line: the curve may run along the line there.
    bool line = false;
    // Holds a pixel of the curve colour itself (within the tolerance), not only mixes.
    bool core = true;
};

// The runs of every column of an analysed area, top to bottom: the runs of curve pixels, and
// apart from them, found where they are asked for, the runs of straight lines (a curve may run
// along a line for a while). It reads the picture and the analysis it was built from, which
// must outlive it.
class ColumnRuns {
public:
    int left() const { return left_; }
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    int columns() const { return int(start_.size()) - 1; }
    bool hasColumn(int x) const { return x >= left_ && x - left_ < columns(); }
    // The runs of image column x.
    const TrackRun* begin(int x) const { return runs_.data() + start_[std::size_t(x - left_)]; }
    const TrackRun* end(int x) const { return runs_.data() + start_[std::size_t(x - left_) + 1]; }
    // The run of a straight line in column x that ends within `reach` rows of `row`, if any:
    // a stretch of at most a line's height made of line pixels (and in the distance mode of
    // their anti-aliased edge).
    std::optional<TrackRun> lineRunNear(int x, double row, double reach) const;
    // Every such run of column x, top to bottom.
    std::vector<TrackRun> lineRuns(int x) const;
    // The usual height of a whole run (the curve's thickness as the scan measures it).
    double lineHeight() const { return lineHeight_; }

private:
    friend ColumnRuns buildColumnRuns(const Raster& raster, const InkRule& rule,
                                      const ChartCleanup& cleanup);
    // The line run of the stretch of ink of column x that holds row y, if it is one.
    std::optional<TrackRun> lineRunAt(int x, int y) const;

    const Raster* raster_ = nullptr;
    const InkRule* rule_ = nullptr;
    const ChartCleanup* cleanup_ = nullptr;
    int maxLineRun_ = 6;
    int left_ = 0, top_ = 0, bottom_ = -1;
    std::vector<TrackRun> runs_;
    std::vector<std::size_t> start_{0};
    double lineHeight_ = 1;
};

// Reads the runs of the area the cleanup analysed, leaving out the masked shapes. A run's
// straight-line pixels at its ends are cut off (the run is then hidden there); a run that is
// line only is left to lineRunNear() (a vertical line's long runs go). In the
// distance mode a column's stretch of ink splits into the runs around its pixels within the
// tolerance, each with up to two pixels of anti-aliased edge above and below; a stretch without
// such a pixel is a thin line when its coverage adds up to a line's.
ColumnRuns buildColumnRuns(const Raster& raster, const InkRule& rule, const ChartCleanup& cleanup);

// Where the curve lies in one column: the run taken, and the row the path expected there
// (nothing where the run belongs to a stretch the path was built from).
struct TrackedColumn {
    int x = 0;
    TrackRun run;
    std::optional<double> expected;
};

// Follows one curve through the runs, column by column from left to right: the stretches of
// runs that join from column to column are linked where one continues the other in position
// and direction (so a curve keeps its own branch through a crossing), and gaps are bridged by
// the path between them. The curve followed is the one through the seed (image pixels) when
// there is one near it; otherwise the longest found, which also jumps to a far stretch where
// nothing continues it and the far stretch is long enough to be a curve (both branches of
// y = 1/x).
std::vector<TrackedColumn> trackCurve(const ColumnRuns& runs, std::optional<QPointF> seed);

// The position of a run for a point: its centre, or where its edge hidden by something else
// is cut off, the standing edge and the curve's usual height.
std::optional<double> runPosition(const TrackRun& run, double lineHeight);

// Self-correction of a click by colour distance: the run of the clicked column within `window`
// rows of the clicked row whose centre is nearest it; its centre, or nothing.
std::optional<double> distanceCorrectedRow(const Raster& raster, Colour curve, int tolerance,
                                           int column, int row, int window);

} // namespace quorvex
