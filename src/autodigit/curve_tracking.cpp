#include "autodigit/curve_tracking.h"

#include "core/round.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace quorvex {

namespace {

// A thin anti-aliased line leaves no pixel within the tolerance: a stretch of at most this many
// pixels whose coverage adds up to at least kThinLineInk, with one pixel of at least
// kThinLinePeak, is taken for one.
constexpr int kThinLineRows = 4;
constexpr float kThinLineInk = 0.35f;
constexpr float kThinLinePeak = 0.2f;
// Core pixels of one run are at most this many rows of edge apart.
constexpr int kEdgeRows = 2;

struct Pixel {
    int row;
    float weight;
    bool core;
    bool line;
};

class RunBuilder {
public:
    RunBuilder(const Raster& raster, const InkRule& rule, const ChartCleanup& cleanup)
        : raster_(raster), rule_(rule), cleanup_(cleanup), area_(cleanup.area),
          maxLineRun_(std::max(3 * cleanup.thickness + 2, 6)), thin_(rule.thinLineInk()) {}

    // One column's stretch of consecutive ink pixels.
    void stretch(int x, const std::vector<Pixel>& px, std::vector<TrackRun>& runs) const {
        const int n = int(px.size());
        int i0 = 0;
        while (i0 < n && px[std::size_t(i0)].line)
            ++i0;
        if (i0 == n) {
            // A horizontal line crossing the column (see ColumnRuns::lineRunNear). A vertical
            // line's long stretch goes, but for where a curve of another shade crosses it (its
            // colour within the tolerance, the line's not).
            if (n > maxLineRun_ && rule_.distanceMode()) crossings(x, px, runs);
            return;
        }
        int i1 = n - 1;
        while (px[std::size_t(i1)].line)
            --i1;
        const bool cutAbove = i0 > 0 || hiddenBeyond(x, px.front().row - 1);
        const bool cutBelow = i1 < n - 1 || hiddenBeyond(x, px.back().row + 1);
        if (!rule_.distanceMode()) {
            runs.push_back(make(px, i0, i1, cutAbove, cutBelow));
            return;
        }
        std::vector<int> cores;
        for (int i = i0; i <= i1; ++i)
            if (px[std::size_t(i)].core) cores.push_back(i);
        if (cores.empty()) {
            // A line with its anti-aliased edge, or a thin line of its own.
            if (i0 > 0 || i1 < n - 1) return;
            if (n <= kThinLineRows)
                if (const std::optional<TrackRun> run = thinLine(x, px.front().row, px.back().row))
                    runs.push_back(*run);
            return;
        }
        // Groups of core pixels with at most kEdgeRows of edge between them, each with up to
        // kEdgeRows of edge above and below.
        std::size_t g = 0;
        int previousEnd = i0 - 1;
        while (g < cores.size()) {
            std::size_t h = g;
            while (h + 1 < cores.size() && cores[h + 1] - cores[h] <= kEdgeRows + 1)
                ++h;
            const int from = std::max({cores[g] - kEdgeRows, i0, previousEnd + 1});
            int to = std::min(cores[h] + kEdgeRows, i1);
            if (h + 1 < cores.size()) to = std::min(to, (cores[h] + cores[h + 1]) / 2);
            runs.push_back(make(px, from, to, cutAbove && from == i0, cutBelow && to == i1));
            previousEnd = to;
            g = h + 1;
        }
    }

    // A horizontal line crossing a column is at most this many rows high.
    int maxLineRun() const { return maxLineRun_; }

private:
    // A line thinner than a pixel in rows top .. bottom of column x: by the darkness of those
    // rows, if it adds up to a line's, with the curve's hue in the rows around it.
    std::optional<TrackRun> thinLine(int x, int top, int bottom) const {
        if (!thin_.known()) return std::nullopt;
        TrackRun run;
        run.top = top;
        run.bottom = bottom;
        run.core = false;
        float peak = 0;
        double weighted = 0;
        for (int y = top; y <= bottom; ++y) {
            const float cover = std::min(thin_.coverage(raster_.pixel(x, y)), 1.0f);
            run.strength += cover;
            weighted += double(cover) * y;
            peak = std::max(peak, cover);
        }
        if (run.strength < kThinLineInk || peak < kThinLinePeak) return std::nullopt;
        around_.clear();
        for (int y = std::max(top - 2, area_.top()); y <= std::min(bottom + 2, area_.bottom()); ++y)
            around_.push_back(raster_.pixel(x, y));
        if (!thin_.hueAgrees(around_.data(), int(around_.size()), float(run.strength)))
            return std::nullopt;
        run.centre = weighted / run.strength;
        return run;
    }
    // The curve of another shade crossing a vertical line in column x: groups of pixels within
    // the tolerance with ink of the curve beside them (neither line nor left out) on a side.
    void crossings(int x, const std::vector<Pixel>& px, std::vector<TrackRun>& runs) const {
        const int n = int(px.size());
        const auto curveBeside = [&](int row) {
            for (const int dx : {-1, 1})
                for (int dy = -1; dy <= 1; ++dy)
                    if (cleanup_.ink.test(x + dx, row + dy) &&
                        !cleanup_.lines.test(x + dx, row + dy) &&
                        !cleanup_.masked.test(x + dx, row + dy))
                        return true;
            return false;
        };
        for (int i = 0; i < n;) {
            if (!px[std::size_t(i)].core) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < n && px[std::size_t(j) + 1].core)
                ++j;
            bool beside = false;
            for (int k = i; k <= j && !beside; ++k)
                beside = curveBeside(px[std::size_t(k)].row);
            // Only the curve's own pixels: its edge here is mixed with the line's.
            if (beside && i > 0 && j < n - 1 && j - i + 1 <= maxLineRun_)
                runs.push_back(make(px, i, j, false, false));
            i = j + 1;
        }
    }

public:
    static TrackRun make(const std::vector<Pixel>& px, int from, int to, bool hiddenAbove,
                         bool hiddenBelow) {
        TrackRun run;
        run.top = px[std::size_t(from)].row;
        run.bottom = px[std::size_t(to)].row;
        double weighted = 0;
        for (int i = from; i <= to; ++i) {
            run.strength += px[std::size_t(i)].weight;
            weighted += double(px[std::size_t(i)].weight) * px[std::size_t(i)].row;
        }
        run.centre = weighted / run.strength;
        run.core = std::any_of(px.begin() + from, px.begin() + to + 1,
                               [](const Pixel& p) { return p.core; });
        run.hiddenAbove = hiddenAbove;
        run.hiddenBelow = hiddenBelow;
        return run;
    }
    // Whether the row beyond a stretch hides the curve: the area's edge, or ink of another
    // colour.
    bool hiddenBeyond(int x, int row) const {
        if (row < area_.top() || row > area_.bottom()) return true;
        return rule_.foreign(raster_.pixel(x, row));
    }

    const Raster& raster_;
    const InkRule& rule_;
    const ChartCleanup& cleanup_;
    QRect area_;
    int maxLineRun_;
    const ThinLineInk& thin_;
    mutable std::vector<Colour> around_;
};

} // namespace

ColumnRuns buildColumnRuns(const Raster& raster, const InkRule& rule, const ChartCleanup& cleanup) {
    ColumnRuns out;
    const QRect area = cleanup.area;
    out.raster_ = &raster;
    out.rule_ = &rule;
    out.cleanup_ = &cleanup;
    if (area.isEmpty()) return out;
    out.left_ = area.left();
    out.top_ = area.top();
    out.bottom_ = area.bottom();
    const int width = area.width(), words = cleanup.ink.wordsPerRow();
    const RunBuilder builder(raster, rule, cleanup);
    const int maxLineRun = builder.maxLineRun();
    out.maxLineRun_ = maxLineRun;
    // The runs found, with their columns (offsets), in the order their stretches end.
    std::vector<std::pair<int, TrackRun>> found;
    std::vector<TrackRun> runs;
    // The rows are read a word of columns at a time: only where a column's stretch of ink
    // starts or ends is there work, and a stretch's pixels are read when it ends.
    std::vector<int> start(static_cast<std::size_t>(width), 0);
    std::vector<std::uint64_t> previous(static_cast<std::size_t>(words), 0);
    std::vector<std::uint64_t> lineOnly(static_cast<std::size_t>(words), 0);
    std::vector<Pixel> px;
    Colour lastColour = 0xFFFFFFFFu; // never a 0x00BBGGRR colour
    InkRule::Ink lastInk{1.0f, true};
    // The vertical straight lines of each column: a stretch that lies on one is that line, and
    // its pixels need not be read one by one (down a column, each is a miss of the cache).
    std::vector<std::vector<std::pair<int, int>>> verticals(static_cast<std::size_t>(width));
    for (const StraightLine& line : cleanup.straightLines)
        if (!line.horizontal && line.from >= area.left() && line.from <= area.right())
            verticals[std::size_t(line.from - area.left())].emplace_back(line.start, line.end);
    const auto onVerticalLine = [&](int x, int top, int bottom) {
        for (const auto& [from, to] : verticals[std::size_t(x)])
            if (from <= top && bottom <= to) return true;
        return false;
    };
    struct Stretch {
        int x, top, bottom;
    };
    std::vector<Stretch> stretches;
    const auto close = [&](int x, int bottom) {
        const int column = area.left() + x;
        const int top = start[std::size_t(x)];
        if (onVerticalLine(x, top, bottom)) {
            // Only a curve of another shade crossing a line lighter than the curve colour can
            // be told from it: where a few samples of the line are all within the tolerance,
            // there is nothing to find.
            if (!rule.distanceMode()) return;
            bool lighter = false;
            for (int i = 0; i <= 8 && !lighter; ++i) {
                const std::optional<InkRule::Ink> in =
                    rule.ink(raster.pixel(column, top + (bottom - top) * i / 8));
                lighter = !in || !in->core;
            }
            if (!lighter) return;
        }
        // The common stretch, a horizontal line crossing the column, is left to lineRunNear().
        if (bottom - top < maxLineRun && (lineOnly[std::size_t(x >> 6)] >> (x & 63) & 1)) return;
        stretches.push_back({x, top, bottom});
    };
    // A stretch's pixels, read when all stretches are known, row after row: the columns of a
    // curve share the lines of the cache that way.
    const auto read = [&](const Stretch& st) {
        const int x = st.x, top = st.top, bottom = st.bottom;
        const int column = area.left() + x;
        px.clear();
        for (int y = top; y <= bottom; ++y) {
            if (rule.distanceMode()) {
                const Colour c = raster.pixel(column, y);
                if (c != lastColour) {
                    lastColour = c;
                    lastInk = rule.ink(c).value_or(InkRule::Ink{});
                }
            }
            px.push_back({y, lastInk.weight, lastInk.core, cleanup.lines.test(column, y)});
        }
        runs.clear();
        builder.stretch(column, px, runs);
        for (const TrackRun& r : runs)
            found.emplace_back(x, r);
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint64_t* ink = cleanup.ink.row(y);
        const std::uint64_t* masked = cleanup.masked.row(y);
        const std::uint64_t* lines = cleanup.lines.row(y);
        for (int k = 0; k < words; ++k) {
            const std::uint64_t now = ink[k] & ~masked[k], before = previous[std::size_t(k)];
            if ((now | before) == 0) continue;
            for (std::uint64_t ends = before & ~now; ends; ends &= ends - 1)
                close(64 * k + __builtin_ctzll(ends), y - 1);
            for (std::uint64_t starts = now & ~before; starts; starts &= starts - 1)
                start[std::size_t(64 * k + __builtin_ctzll(starts))] = y;
            // Which open stretches are line pixels only so far.
            lineOnly[std::size_t(k)] =
                ((lineOnly[std::size_t(k)] & before) | ~before) & lines[k] & now;
            previous[std::size_t(k)] = now;
        }
    }
    for (int k = 0; k < words; ++k)
        for (std::uint64_t open = previous[std::size_t(k)]; open; open &= open - 1)
            close(64 * k + __builtin_ctzll(open), area.bottom());
    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) {
        return a.top != b.top ? a.top < b.top : a.x < b.x;
    });
    for (const Stretch& st : stretches)
        read(st);
    // Column by column; a column's stretches were read from the top down, so its runs stay in
    // order.
    out.start_.assign(static_cast<std::size_t>(width) + 1, 0);
    for (const auto& entry : found)
        ++out.start_[std::size_t(entry.first) + 1];
    std::partial_sum(out.start_.begin(), out.start_.end(), out.start_.begin());
    out.runs_.resize(found.size());
    std::vector<std::size_t> next(out.start_.begin(), out.start_.end() - 1);
    std::vector<double> heights;
    for (const auto& [x, run] : found) {
        out.runs_[next[std::size_t(x)]++] = run;
        if (!run.hiddenAbove && !run.hiddenBelow) heights.push_back(run.strength);
    }
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2),
                         heights.end());
        out.lineHeight_ = std::max(heights[heights.size() / 2], 1.0);
    }
    return out;
}

std::optional<TrackRun> ColumnRuns::lineRunAt(int x, int y) const {
    const ChartCleanup& c = *cleanup_;
    const auto inkAt = [&](int row) {
        return row >= top_ && row <= bottom_ && c.ink.test(x, row) && !c.masked.test(x, row);
    };
    if (!inkAt(y)) return std::nullopt;
    int top = y, bottom = y;
    while (inkAt(top - 1) && bottom - top < maxLineRun_)
        --top;
    while (inkAt(bottom + 1) && bottom - top < maxLineRun_)
        ++bottom;
    if (bottom - top >= maxLineRun_) return std::nullopt;
    // Line pixels, and in the distance mode their edge (no pixel within the tolerance outside
    // the line).
    TrackRun run{top, bottom, 0, 0};
    run.line = true;
    run.core = false;
    bool anyLine = false;
    double weighted = 0;
    for (int row = top; row <= bottom; ++row) {
        const bool line = c.lines.test(x, row);
        InkRule::Ink in{1.0f, true};
        if (rule_->distanceMode()) in = rule_->ink(raster_->pixel(x, row)).value_or(InkRule::Ink{});
        if (!line && (!rule_->distanceMode() || in.core)) return std::nullopt;
        anyLine = anyLine || line;
        run.core = run.core || in.core;
        run.strength += in.weight;
        weighted += double(in.weight) * row;
    }
    if (!anyLine || run.strength <= 0) return std::nullopt;
    run.centre = weighted / run.strength;
    return run;
}

std::optional<TrackRun> ColumnRuns::lineRunNear(int x, double row, double reach) const {
    if (!cleanup_ || !hasColumn(x)) return std::nullopt;
    const int from = std::max(int(std::floor(row - reach)), top_);
    const int to = std::min(int(std::ceil(row + reach)), bottom_);
    for (int y = from; y <= to; ++y)
        if (cleanup_->lines.test(x, y))
            if (std::optional<TrackRun> run = lineRunAt(x, y);
                run && row >= run->top - reach && row <= run->bottom + reach)
                return run;
    return std::nullopt;
}

std::vector<TrackRun> ColumnRuns::lineRuns(int x) const {
    std::vector<TrackRun> out;
    if (!cleanup_ || !hasColumn(x)) return out;
    for (int y = top_; y <= bottom_; ++y)
        if (cleanup_->lines.test(x, y))
            if (const std::optional<TrackRun> run = lineRunAt(x, y)) {
                out.push_back(*run);
                y = run->bottom;
            }
    return out;
}

std::optional<double> runPosition(const TrackRun& run, double lineHeight) {
    if (!run.hiddenAbove && !run.hiddenBelow) return run.centre;
    if (run.hiddenAbove && run.hiddenBelow) return std::nullopt;
    if (run.strength >= lineHeight) return run.centre;
    return run.hiddenBelow ? run.centre - run.strength / 2 + lineHeight / 2
                           : run.centre + run.strength / 2 - lineHeight / 2;
}

namespace {

// A stretch of runs that join from column to column with nothing else joining them.
struct Stroke {
    int first = 0;         // image column of the first run
    std::vector<int> runs; // indices into the flat run list, one per column
    int last() const { return first + int(runs.size()) - 1; }
    // The straight lines fitted to its first and last few points: row and slope at its ends.
    double startRow = 0, startSlope = 0, endRow = 0, endSlope = 0;
};

class Tracker {
public:
    // With `linesAsCurve` the runs of straight lines are taken as curve runs too.
    Tracker(const ColumnRuns& runs, bool linesAsCurve) : columns_(runs) {
        std::vector<TrackRun> column;
        for (int x = runs.left(); x < runs.left() + runs.columns(); ++x) {
            column.assign(runs.begin(x), runs.end(x));
            if (linesAsCurve) {
                for (const TrackRun& r : runs.lineRuns(x))
                    if (r.core) column.push_back(r);
                std::sort(column.begin(), column.end(),
                          [](const TrackRun& a, const TrackRun& b) { return a.top < b.top; });
            }
            for (const TrackRun& r : column) {
                flat_.push_back(r);
                column_.push_back(x);
            }
        }
        lineHeight_ = runs.lineHeight();
        buildStrokes();
        const int width = runs.columns();
        maxGap_ = std::max(40, width / 6);
        evidence_ = std::max(20, width / 20);
    }

    std::vector<TrackedColumn> track(std::optional<QPointF> seed) {
        if (nodes_.empty()) return {};
        findSmoothNeighbours();
        std::optional<int> start;
        if (seed) start = nodeNear(*seed);
        std::vector<int> best;
        if (start) {
            best = chainFrom(*start, false);
        } else {
            // The longest curve among those through the longest strokes.
            std::vector<int> order(nodes_.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return stroke(a).runs.size() > stroke(b).runs.size();
            });
            // A chain starts from a long stroke: one of a few columns may be anything.
            const std::size_t longest = stroke(order.front()).runs.size();
            int bestColumns = -1;
            for (std::size_t i = 0;
                 i < std::min<std::size_t>(order.size(), 8) &&
                 stroke(order[i]).runs.size() >= std::min(longest, std::size_t(evidence_));
                 ++i) {
                std::vector<int> chain = chainFrom(order[i], true);
                int columns = 0;
                for (int n : chain)
                    columns += int(stroke(n).runs.size());
                if (columns > bestColumns) {
                    bestColumns = columns;
                    best = std::move(chain);
                }
            }
        }
        return assemble(best);
    }

private:
    const Stroke& stroke(int node) const {
        return strokes_[std::size_t(nodes_[std::size_t(node)])];
    }
    double position(int flatIndex) const {
        const TrackRun& r = flat_[std::size_t(flatIndex)];
        return runPosition(r, lineHeight_).value_or(r.centre);
    }

    void buildStrokes() {
        const std::size_t n = flat_.size();
        std::vector<int> predCount(n, 0), succCount(n, 0), pred(n, -1);
        // Runs of adjacent columns touch when their rows overlap or meet at a corner.
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i;
            while (j < n && column_[j] == column_[i])
                ++j;
            std::size_t k = j;
            while (k < n && column_[k] == column_[i] + 1)
                ++k;
            std::size_t from = j;
            for (std::size_t a = i; a < j; ++a) {
                const TrackRun& ra = flat_[a];
                while (from < k && flat_[from].bottom < ra.top - 1)
                    ++from;
                for (std::size_t b = from; b < k && flat_[b].top <= ra.bottom + 1; ++b) {
                    if (flat_[b].bottom < ra.top - 1) continue;
                    ++succCount[a];
                    ++predCount[b];
                    pred[b] = int(a);
                }
            }
            i = j;
        }
        std::vector<int> strokeOf(n, -1);
        for (std::size_t r = 0; r < n; ++r) {
            const int p = pred[r];
            if (predCount[r] == 1 && succCount[std::size_t(p)] == 1) {
                strokeOf[r] = strokeOf[std::size_t(p)];
                strokes_[std::size_t(strokeOf[r])].runs.push_back(int(r));
            } else {
                strokeOf[r] = int(strokes_.size());
                strokes_.push_back({column_[r], {int(r)}});
            }
        }
        for (std::size_t s = 0; s < strokes_.size(); ++s) {
            Stroke& st = strokes_[s];
            if (st.runs.size() < kMinNodeColumns) continue;
            // Where two curves run together for a while (a crossing), the stretch belongs to
            // neither: the curves are linked across it.
            if (predCount[std::size_t(st.runs.front())] >= 2 &&
                succCount[std::size_t(st.runs.back())] >= 2)
                continue;
            fitEnds(st);
            nodes_.push_back(int(s));
        }
        std::sort(nodes_.begin(), nodes_.end(), [&](int a, int b) {
            return strokes_[std::size_t(a)].first < strokes_[std::size_t(b)].first;
        });
    }

    // Least-squares lines through the first and the last few points of a stroke.
    // Swollen runs (something touching the curve) do not count, where others are left.
    void fitEnds(Stroke& s) const {
        const int n = int(s.runs.size()), m = std::min(n, kFitColumns);
        const auto fit = [&](int from, int at, double& row, double& slope) {
            double sx = 0, sy = 0, sxx = 0, sxy = 0;
            int count = 0;
            for (const bool all : {false, true}) {
                for (int i = from; i < from + m; ++i) {
                    if (!all && swollen(s, std::size_t(i))) continue;
                    const double x = i, y = position(s.runs[std::size_t(i)]);
                    sx += x;
                    sy += y;
                    sxx += x * x;
                    sxy += x * y;
                    ++count;
                }
                if (count >= 2) break;
                sx = sy = sxx = sxy = 0;
                count = 0;
            }
            const double det = count * sxx - sx * sx;
            slope = det > 0 ? (count * sxy - sx * sy) / det : 0;
            row = (sy - slope * sx) / count + slope * at;
        };
        fit(0, 0, s.startRow, s.startSlope);
        fit(n - m, n - 1, s.endRow, s.endSlope);
    }

    // How well `later` continues `earlier` across the columns between them (pixels), or nothing
    // when it does not.
    std::optional<double> continuation(int earlier, int later) const {
        const Stroke& p = stroke(earlier);
        const Stroke& s = stroke(later);
        const int dx = s.first - p.last();
        if (dx < 1 || dx - 1 > maxGap_) return std::nullopt;
        const double forward = std::abs(s.startRow - (p.endRow + p.endSlope * dx));
        const double backward = std::abs(p.endRow - (s.startRow - s.startSlope * dx));
        const double d = (forward + backward) / 2;
        const double gap = dx - 1;
        if (d > 2.0 + 0.15 * gap + 0.003 * gap * gap) return std::nullopt;
        return d;
    }
    // The cost of going on with a candidate: how far it lies from the path, and how many
    // columns lie between (the nearer of two stretches that both continue the curve is part
    // of it).
    double linkCost(int earlier, int later, double d) const {
        const int gap = stroke(later).first - stroke(earlier).last() - 1;
        return d + 0.5 * gap;
    }

    // The nodes whose first column lies in a range, and those whose last column does.
    template <typename F> void startingIn(int from, int to, F&& f) const {
        auto it = std::lower_bound(byFirst_.begin(), byFirst_.end(), from,
                                   [&](int n, int x) { return stroke(n).first < x; });
        for (; it != byFirst_.end() && stroke(*it).first <= to; ++it)
            f(*it);
    }
    template <typename F> void endingIn(int from, int to, F&& f) const {
        auto it = std::lower_bound(byLast_.begin(), byLast_.end(), from,
                                   [&](int n, int x) { return stroke(n).last() < x; });
        for (; it != byLast_.end() && stroke(*it).last() <= to; ++it)
            f(*it);
    }

    void findSmoothNeighbours() {
        const std::size_t n = nodes_.size();
        byFirst_.resize(n);
        std::iota(byFirst_.begin(), byFirst_.end(), 0);
        byLast_ = byFirst_;
        std::stable_sort(byLast_.begin(), byLast_.end(),
                         [&](int a, int b) { return stroke(a).last() < stroke(b).last(); });
        hasPredecessor_.assign(n, 0);
        hasSuccessor_.assign(n, 0);
        for (std::size_t s = 0; s < n; ++s) {
            const int first = stroke(int(s)).first;
            endingIn(first - maxGap_ - 1, first - 1, [&](int p) {
                if (continuation(p, int(s))) {
                    hasPredecessor_[s] = 1;
                    hasSuccessor_[std::size_t(p)] = 1;
                }
            });
        }
    }

    // The best smooth continuation of a node to the right (forward) or to the left.
    std::optional<int> smoothNext(int node, bool forward, const std::vector<char>& used) const {
        std::optional<int> best;
        double bestCost = 0;
        const auto consider = [&](int other) {
            if (used[std::size_t(other)] || other == node) return;
            const std::optional<double> d =
                forward ? continuation(node, other) : continuation(other, node);
            if (!d) return;
            const double cost = forward ? linkCost(node, other, *d) : linkCost(other, node, *d);
            if (!best || cost < bestCost) {
                best = other;
                bestCost = cost;
            }
        };
        const Stroke& s = stroke(node);
        if (forward)
            startingIn(s.last() + 1, s.last() + maxGap_ + 1, consider);
        else
            endingIn(s.first - maxGap_ - 1, s.first - 1, consider);
        if (best) return best;
        return alongLine(node, forward, used).first;
    }

    // The stroke a straight line carries the curve to from the end of a node: the line's runs
    // right beside the node's end, column by column, to where a stroke starts on them (a curve
    // that runs along a grid line for a while, however it turns onto it and off it). The
    // stroke, and the rows of the line in the columns between.
    std::pair<std::optional<int>, std::vector<TrackRun>>
    alongLine(int node, bool forward, const std::vector<char>& used) const {
        const Stroke& s = stroke(node);
        const TrackRun& end = flat_[std::size_t(forward ? s.runs.back() : s.runs.front())];
        const int step = forward ? 1 : -1;
        std::vector<TrackRun> path;
        double row = end.centre;
        double reach = (end.bottom - end.top) / 2.0 + 2;
        // Where the curve leaves the line, its pixels and the line's run together for a few
        // columns: the next stroke may start a little after the line's last run.
        int beyond = 0;
        for (int x = (forward ? s.last() : s.first) + step;
             columns_.hasColumn(x) && beyond <= kLeaveLineColumns; x += step) {
            // A stroke that starts (ends) here on the line takes the curve on.
            if (!path.empty()) {
                const auto& ends = forward ? byFirst_ : byLast_;
                for (int other : ends) {
                    const Stroke& o = stroke(other);
                    if ((forward ? o.first : o.last()) != x || used[std::size_t(other)]) continue;
                    const TrackRun& r =
                        flat_[std::size_t(forward ? o.runs.front() : o.runs.back())];
                    const double near = reach + lineHeight_ + 1 + 2 * beyond;
                    if (r.top <= row + near && r.bottom >= row - near) return {other, path};
                }
            }
            if (beyond > 0) {
                ++beyond;
                continue;
            }
            const std::optional<TrackRun> line = columns_.lineRunNear(x, row, reach);
            if (!line) {
                beyond = 1;
                continue;
            }
            path.push_back(*line);
            row = line->centre;
            reach = 1.0;
        }
        return {std::nullopt, {}};
    }

    // The columns of a curve found by smooth links alone from a node, up to a limit.
    int smoothLength(int node, bool forward, int limit) const {
        std::vector<char> used(nodes_.size(), 0);
        int length = 0;
        for (std::optional<int> n = node; n && length < limit; n = smoothNext(*n, forward, used)) {
            used[std::size_t(*n)] = 1;
            length += int(stroke(*n).runs.size());
        }
        return length;
    }

    // A far stretch to go on with when nothing continues the curve: the nearest one that starts
    // (ends) a curve of its own, long enough to be one.
    std::optional<int> farNext(int node, bool forward, const std::vector<char>& used) const {
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const int other = forward ? byFirst_[i] : byLast_[n - 1 - i];
            const Stroke& s = stroke(other);
            if (forward ? s.first <= stroke(node).last() : s.last() >= stroke(node).first) continue;
            if (used[std::size_t(other)] ||
                (forward ? hasPredecessor_ : hasSuccessor_)[std::size_t(other)])
                continue;
            if (smoothLength(other, forward, evidence_) >= evidence_) return other;
        }
        return std::nullopt;
    }

    // The chain of nodes through a node, in column order; far links (where allowed) are marked
    // by a negative entry before the node they lead to (-1). A curve picked by a seed goes on
    // only as far as it continues: another curve beyond a gap is another curve.
    std::vector<int> chainFrom(int start, bool farLinks) {
        std::vector<char> used(nodes_.size(), 0);
        used[std::size_t(start)] = 1;
        std::vector<int> right{start}, left;
        for (int node = start;;) {
            std::optional<int> next = smoothNext(node, true, used);
            bool far = false;
            if (!next && farLinks) {
                next = farNext(node, true, used);
                far = true;
            }
            if (!next) break;
            if (far) right.push_back(-1);
            right.push_back(*next);
            used[std::size_t(*next)] = 1;
            node = *next;
        }
        for (int node = start;;) {
            std::optional<int> next = smoothNext(node, false, used);
            bool far = false;
            if (!next && farLinks) {
                next = farNext(node, false, used);
                far = true;
            }
            if (!next) break;
            if (far) left.push_back(-1);
            left.push_back(*next);
            used[std::size_t(*next)] = 1;
            node = *next;
        }
        std::reverse(left.begin(), left.end());
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    std::optional<int> nodeNear(QPointF seed) const {
        std::optional<int> best;
        double bestDistance = kSeedReach;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Stroke& s = stroke(int(i));
            for (std::size_t c = 0; c < s.runs.size(); ++c) {
                const double dx = s.first + int(c) - seed.x();
                if (std::abs(dx) > kSeedReach) continue;
                const TrackRun& r = flat_[std::size_t(s.runs[c])];
                const double dy = std::max({0.0, r.top - seed.y(), seed.y() - r.bottom});
                const double d = std::hypot(dx, dy);
                if (d < bestDistance || (d == bestDistance && !best)) {
                    bestDistance = d;
                    best = int(i);
                }
            }
        }
        return best;
    }

    // The run of a column nearest an expected row, when it is close enough: a run of the curve
    // within `reach` of it, or a straight line's run the row lies on.
    std::optional<TrackRun> runNear(int x, double expected, double slope, double reach) const {
        if (!columns_.hasColumn(x)) return std::nullopt;
        // A run much taller than the curve crossing the column at this slope holds something
        // else that touches the curve (a letter): its centre is not the curve's.
        const double tallest =
            1.25 * (lineHeight_ * std::sqrt(1 + slope * slope) + std::abs(slope)) + 1.5;
        const TrackRun* best = nullptr;
        double bestDistance = 0;
        for (const TrackRun* r = columns_.begin(x); r != columns_.end(x); ++r) {
            if (r->bottom - r->top + 1 > tallest) continue;
            const double d = std::abs(runPosition(*r, lineHeight_).value_or(r->centre) - expected);
            if (d <= reach && (!best || d < bestDistance)) {
                best = r;
                bestDistance = d;
            }
        }
        if (best) return *best;
        return columns_.lineRunNear(x, expected, 1.5);
    }

    double runHeight(const Stroke& s, std::size_t c) const {
        const TrackRun& r = flat_[std::size_t(s.runs[c])];
        return double(r.bottom - r.top + 1);
    }
    // The usual height of a stroke's runs around a column.
    double usualHeight(const Stroke& s, std::size_t c) const {
        const std::size_t from = c >= kFitColumns ? c - kFitColumns : 0;
        const std::size_t to = std::min(s.runs.size(), c + kFitColumns + 1);
        std::array<double, 2 * kFitColumns + 1> around{};
        std::size_t n = 0;
        for (std::size_t i = from; i < to; ++i)
            around[n++] = runHeight(s, i);
        std::nth_element(around.begin(), around.begin() + std::ptrdiff_t(n / 2),
                         around.begin() + std::ptrdiff_t(n));
        return around[n / 2];
    }
    // Whether the run of a stroke's column is much thicker than the stroke around it: something
    // else of the curve colour (a letter, a marker) lies over the curve there.
    bool swollen(const Stroke& s, std::size_t c) const {
        // A run no thicker than the curve's usual height is never swollen.
        const double height = runHeight(s, c);
        return height > 1.6 * lineHeight_ + 1.5 && height > 1.6 * usualHeight(s, c) + 1.5;
    }
    // The part of a stroke's run that is the curve. A run somewhat thicker than the stroke
    // around it has something touching the curve on one side: the curve is the band of the
    // usual height at the end where the runs beside lead. A run much thicker gives nothing.
    std::optional<TrackRun> curvePart(const Stroke& s, std::size_t c) const {
        TrackRun run = flat_[std::size_t(s.runs[c])];
        const double height = runHeight(s, c);
        if (height <= lineHeight_ + 1.5) return run;
        const double usual = usualHeight(s, c);
        if (height <= usual + 1.5) return run;
        if (height > 1.6 * usual + 1.5) return std::nullopt;
        // The nearest ordinary runs on both sides lead to the curve's row here.
        std::optional<std::pair<std::size_t, double>> before, after;
        for (std::size_t i = c; i-- > 0 && c - i <= kFitColumns && !before;)
            if (runHeight(s, i) <= usual + 1.5) before = {i, flat_[std::size_t(s.runs[i])].centre};
        for (std::size_t i = c + 1; i < s.runs.size() && i - c <= kFitColumns && !after; ++i)
            if (runHeight(s, i) <= usual + 1.5) after = {i, flat_[std::size_t(s.runs[i])].centre};
        if (!before && !after) return std::nullopt;
        double expected = before ? before->second : after->second;
        if (before && after)
            expected = before->second + (after->second - before->second) *
                                            double(c - before->first) /
                                            double(after->first - before->first);
        const int band = Round(usual);
        const double upper = run.top + (band - 1) / 2.0, lower = run.bottom - (band - 1) / 2.0;
        if (std::abs(upper - expected) <= std::abs(lower - expected))
            run.bottom = run.top + band - 1;
        else
            run.top = run.bottom - band + 1;
        run.centre = (run.top + run.bottom) / 2.0;
        run.strength = band;
        run.hiddenAbove = run.hiddenBelow = false;
        return run;
    }

    // The columns of a chain: the nodes' runs, the gaps between smoothly linked nodes bridged
    // along the path between them, and each group of linked nodes followed on beyond its ends
    // while runs continue it.
    std::vector<TrackedColumn> assemble(const std::vector<int>& chain) const {
        std::vector<std::vector<int>> groups(1);
        for (int entry : chain) {
            if (entry < 0) {
                groups.emplace_back();
                continue;
            }
            groups.back().push_back(entry);
        }
        const double reach = std::max(2.0, lineHeight_);
        // Between two stretches the path is well known: a run must lie close to it.
        const double bridgeReach = 1.0 + 0.25 * lineHeight_;
        const std::vector<char> unused(nodes_.size(), 0);
        std::vector<TrackedColumn> out;
        int limitLeft = columns_.left() - 1;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::vector<int>& group = groups[g];
            if (group.empty()) continue;
            std::vector<TrackedColumn> columns;
            for (std::size_t i = 0; i < group.size(); ++i) {
                const Stroke& s = stroke(group[i]);
                if (i > 0 && !continuation(group[i - 1], group[i])) {
                    // A straight line carries the curve between the two strokes.
                    const auto [next, path] = alongLine(group[i - 1], true, unused);
                    for (std::size_t k = 0; next == group[i] && k < path.size(); ++k)
                        columns.push_back(
                            {stroke(group[i - 1]).last() + 1 + int(k), path[k], path[k].centre});
                } else if (i > 0) {
                    // A cubic between the ends of the two strokes, in their directions.
                    const Stroke& p = stroke(group[i - 1]);
                    const double x0 = p.last(), x1 = s.first, span = x1 - x0;
                    for (int x = p.last() + 1; x < s.first; ++x) {
                        const double t = (x - x0) / span, t2 = t * t, t3 = t2 * t;
                        const double e = (2 * t3 - 3 * t2 + 1) * p.endRow +
                                         (t3 - 2 * t2 + t) * span * p.endSlope +
                                         (-2 * t3 + 3 * t2) * s.startRow +
                                         (t3 - t2) * span * s.startSlope;
                        const double slope = ((6 * t2 - 6 * t) * (p.endRow - s.startRow)) / span +
                                             (3 * t2 - 4 * t + 1) * p.endSlope +
                                             (3 * t2 - 2 * t) * s.startSlope;
                        if (const std::optional<TrackRun> r = runNear(x, e, slope, bridgeReach))
                            columns.push_back({x, *r, e});
                    }
                }
                for (std::size_t c = 0; c < s.runs.size(); ++c)
                    if (const std::optional<TrackRun> run = curvePart(s, c))
                        columns.push_back({s.first + int(c), *run, std::nullopt});
            }
            // The next group's first column bounds this one's extension to the right.
            int limitRight = columns_.left() + columns_.columns();
            for (std::size_t h = g + 1; h < groups.size(); ++h)
                if (!groups[h].empty()) {
                    limitRight = stroke(groups[h].front()).first;
                    break;
                }
            std::vector<TrackedColumn> before = follow(columns, false, limitLeft, reach);
            std::vector<TrackedColumn> after = follow(columns, true, limitRight, reach);
            std::reverse(before.begin(), before.end());
            out.insert(out.end(), before.begin(), before.end());
            out.insert(out.end(), columns.begin(), columns.end());
            out.insert(out.end(), after.begin(), after.end());
            limitLeft = out.back().x;
        }
        return out;
    }

    // Runs that continue a stretch beyond its end, column by column, along the line through its
    // last points, until a few columns in a row hold none or `limit` is reached.
    std::vector<TrackedColumn> follow(const std::vector<TrackedColumn>& stretch, bool forward,
                                      int limit, double reach) const {
        std::vector<std::pair<int, double>> recent;
        const std::size_t n = stretch.size();
        for (std::size_t i = 0; i < std::min<std::size_t>(n, kFitColumns); ++i) {
            const TrackedColumn& c = stretch[forward ? n - 1 - i : i];
            recent.emplace_back(c.x, runPosition(c.run, lineHeight_).value_or(c.run.centre));
        }
        std::vector<TrackedColumn> out;
        int missed = 0;
        const int step = forward ? 1 : -1;
        for (int x = (forward ? stretch.back().x : stretch.front().x) + step;
             forward ? x < limit : x > limit; x += step) {
            double mx = 0, my = 0;
            for (const auto& [px, py] : recent) {
                mx += px;
                my += py;
            }
            mx /= double(recent.size());
            my /= double(recent.size());
            double sxx = 0, sxy = 0;
            for (const auto& [px, py] : recent) {
                sxx += (px - mx) * (px - mx);
                sxy += (px - mx) * (py - my);
            }
            const double e = my + (sxx > 0 ? sxy / sxx : 0.0) * (x - mx);

            const double slope = sxx > 0 ? sxy / sxx : 0.0;
            // A straight line is taken only where the curve runs along it, not where the curve
            // would cross it beyond its end.
            std::optional<TrackRun> r = runNear(x, e, slope, std::min(reach, 1.5 + 0.5 * missed));
            if (r && r->line && std::abs(slope) > kAlongLineSlope) r.reset();
            if (!r) {
                if (++missed > kFollowMisses) break;
                continue;
            }
            missed = 0;
            out.push_back({x, *r, e});
            recent.insert(recent.begin(), {x, runPosition(*r, lineHeight_).value_or(r->centre)});
            if (recent.size() > std::size_t(kFitColumns)) recent.pop_back();
        }
        return out;
    }

    static constexpr std::size_t kMinNodeColumns = 4;
    static constexpr int kFitColumns = 10;
    static constexpr int kFollowMisses = 8;
    // Rows per column a curve may climb and still run along a horizontal line.
    static constexpr double kAlongLineSlope = 0.25;
    // Columns from a line's last run to the stroke that leaves it.
    static constexpr int kLeaveLineColumns = 6;
    static constexpr double kSeedReach = 15;

    const ColumnRuns& columns_;
    std::vector<TrackRun> flat_;
    std::vector<int> column_;
    std::vector<Stroke> strokes_;
    std::vector<int> nodes_;            // strokes long enough to be linked, by first column
    std::vector<int> byFirst_, byLast_; // node numbers by first and by last column
    std::vector<char> hasPredecessor_, hasSuccessor_;
    double lineHeight_ = 1;
    int maxGap_ = 40, evidence_ = 15;
};

} // namespace

std::vector<TrackedColumn> trackCurve(const ColumnRuns& runs, std::optional<QPointF> seed) {
    std::vector<TrackedColumn> path = Tracker(runs, false).track(seed);
    // Where nothing but straight lines has the curve colour, the curve is one of them (a
    // constant drawn across the plot); lines of a lighter shade (a grid) are never curves.
    if (path.empty()) path = Tracker(runs, true).track(seed);
    return path;
}

std::optional<double> distanceCorrectedRow(const Raster& raster, Colour curve, int tolerance,
                                           int column, int row, int window) {
    if (column < 0 || column >= raster.width() || raster.height() == 0) return std::nullopt;
    const int top = std::max(0, row - window), bottom = std::min(raster.height() - 1, row + window);
    Recognition recognition;
    recognition.mode = RecognitionMode::Distance;
    recognition.curve = curve;
    recognition.tolerance = tolerance;
    // The paper is judged from the square around the click; only the clicked column is read.
    const InkRule rule(raster, recognition,
                       QRect(QPoint(column - window, top), QPoint(column + window, bottom)));
    const ChartCleanup cleanup = analyseChart(raster, rule, QRect(column, top, 1, bottom - top + 1),
                                              CleanupChoices{false, false});
    const ColumnRuns runs = buildColumnRuns(raster, rule, cleanup);
    std::optional<double> best;
    for (const TrackRun* r = runs.begin(column); r != runs.end(column); ++r)
        if (!best || std::abs(r->centre - row) < std::abs(*best - row)) best = r->centre;
    return best;
}

} // namespace quorvex
