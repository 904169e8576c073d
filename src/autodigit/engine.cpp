#include "autodigit/engine.h"

#include "autodigit/chart_cleanup.h"
#include "autodigit/colour_distance.h"
#include "autodigit/curve_tracking.h"
#include "autodigit/marker_scan.h"
#include "autodigit/pixel_masks.h"
#include "core/round.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace quorvex {

namespace {

constexpr int kBand = 64;
constexpr std::uint32_t kOutsideValue = 0xFFFFFFFFu; // never a 0x00BBGGRR colour

std::int64_t asPixel(std::uint32_t v) {
    return v == kOutsideValue ? kOutsideImage : std::int64_t(v);
}

// One column copied out of the raster: pixels of rows first .. first + size - 1.
struct ColumnView {
    const std::uint32_t* pixels;
    int first;
    int size;
    std::int64_t operator()(int y) const {
        const int i = y - first;
        return i >= 0 && i < size ? asPixel(pixels[i]) : kOutsideImage;
    }
};

// A column read straight from the raster (short runs only: self-correction).
struct RasterColumn {
    const Raster& raster;
    int x;
    std::int64_t operator()(int y) const {
        return raster.contains(x, y) ? std::int64_t(raster.pixel(x, y)) : kOutsideImage;
    }
};

// The middle of the vertical run that starts at row y (at most k + 1 rows), by the rules of
// the mode; y itself when nothing is counted.
template <typename Column>
int selfCorrect(const Column& column, const Recognition& r, int y, int k, std::int64_t best) {
    long long sum = 0;
    int count = 0;
    for (int row = y; row <= y + k; ++row) {
        const std::int64_t p = column(row);
        if (r.closestModes()) {
            if (p == std::int64_t(r.curve)) {
                sum += row;
                ++count;
            } else if (!r.matches(p)) {
                break;
            } else if (r.closer(p, best)) {
                best = r.bestValue(p);
                sum += row;
                ++count;
            }
        } else {
            if (!r.matches(p)) break;
            sum += row;
            ++count;
        }
    }
    return count > 0 ? Round(static_cast<double>(sum) / count) : y;
}

bool rowTestActive(const ScanSettings& s, const GridLines& lines) {
    return (s.recognition.mode == RecognitionMode::Exact ||
            s.recognition.mode == RecognitionMode::Distance) &&
           (s.grid.searchOn || s.grid.typedOn) && !lines.horizontal.empty();
}

// Walks the rows of a run scan: from the row below the area's top (plus indent) down to the row
// two above its bottom (the first row always), skipping the bands of horizontal grid lines in the
// exact mode. `examine(y)` returns the row after which the walk goes on, or nothing to end it.
template <typename Examine>
void walkRunScan(const ScanSettings& s, const GridLines& lines, Examine&& examine) {
    const bool rowTest = rowTestActive(s, lines);
    int y = s.area.top + s.indent + 1;
    do {
        if (rowTest) {
            const int bandEnd = gridBandEnd(lines, s.grid.lineWidthH, y);
            if (bandEnd >= 0) {
                y = bandEnd + 1;
                continue;
            }
        }
        const std::optional<int> next = examine(y);
        if (!next) return;
        y = *next + 1;
    } while (y <= s.area.bottom - s.indent - 2);
}

// The column rule itself, over any column accessor.
template <typename Column>
void scanColumn(const Column& c, int x, const ScanSettings& s, const GridLines& lines,
                const std::function<void(int, double)>& point) {
    const Recognition& r = s.recognition;
    const ScanArea& a = s.area;
    if (r.closestModes()) {
        std::int64_t best = r.initialBest();
        int chosen = -1;
        for (int y = a.top + s.indent; y <= a.bottom - s.indent; ++y) {
            const std::int64_t p = c(y);
            if (!r.matches(p)) continue;
            if (r.closer(p, best)) {
                best = r.bestValue(p);
                chosen = y;
            }
            if (p == std::int64_t(r.curve)) {
                chosen = y;
                break;
            }
        }
        if (chosen >= 0)
            point(x,
                  s.selfCorrection ? selfCorrect(c, r, chosen, s.correctionDepth, best) : chosen);
        return;
    }
    walkRunScan(s, lines, [&](int y) -> std::optional<int> {
        if (!r.matches(c(y))) return y;
        if (s.selfCorrection) y = selfCorrect(c, r, y, s.correctionDepth, 0);
        point(x, y);
        if (s.oneValued) return std::nullopt;
        return s.thickness >= 2 ? y + s.thickness : y;
    });
}

// The rows a one-valued run scan examines, in order, until it finds a match: they do not depend
// on the column, only on the area and the grid bands.
std::vector<int> examinedRows(const ScanSettings& s, const GridLines& lines) {
    std::vector<int> rows;
    walkRunScan(s, lines, [&rows](int y) -> std::optional<int> {
        rows.push_back(y);
        return y;
    });
    return rows;
}

using PointSink = std::function<void(double, double)>;
using ColumnDone = std::function<bool(int)>;

// The topmost examined row of each column of a wide band whose pixel matches. Rows are read one
// after the other, only in the 64-column chunks that still miss their row; the matches of a chunk
// are gathered into a bit mask (a vectorisable loop when its columns are adjacent).
constexpr int kWideBand = 16384;
// How many rows ahead the pending chunks are fetched (measured best on our machines).
constexpr int kPrefetchRows = 4;

// The columns of a 64-column chunk as stretches of adjacent image columns (offset in the chunk,
// length); columns outside the image belong to none and never match.
struct ChunkStretches {
    std::vector<std::pair<int, int>> stretches;
    std::uint64_t outside = 0;
    bool whole = false; // one stretch of all the chunk's columns
};

ChunkStretches chunkStretches(const Raster& raster, const int* xs, int n) {
    ChunkStretches out;
    for (int c = 0; c < n;) {
        if (xs[c] < 0 || xs[c] >= raster.width()) {
            out.outside |= std::uint64_t(1) << c;
            ++c;
            continue;
        }
        int length = 1;
        while (c + length < n && xs[c + length] == xs[c] + length &&
               xs[c + length] < raster.width())
            ++length;
        out.stretches.emplace_back(c, length);
        c += length;
    }
    out.whole = out.stretches.size() == 1 && out.stretches[0].second == n;
    return out;
}

template <typename ChunkMask>
void findTopmost(const Raster& raster, const std::vector<int>& rows, const int* xs, int count,
                 ChunkMask chunkMask, int* found) {
    const int chunks = (count + 63) / 64;
    std::vector<int> pending(static_cast<std::size_t>(chunks));
    std::vector<std::uint64_t> foundMask(static_cast<std::size_t>(chunks), 0);
    std::vector<ChunkStretches> layout(static_cast<std::size_t>(chunks));
    for (int k = 0; k < chunks; ++k) {
        pending[static_cast<std::size_t>(k)] = k;
        const int first = 64 * k, n = std::min(count, first + 64) - first;
        layout[std::size_t(k)] = chunkStretches(raster, xs + first, n);
        // Columns outside the image count as settled: they have nothing to find.
        foundMask[std::size_t(k)] = layout[std::size_t(k)].outside;
    }
    for (int y : rows) {
        if (pending.empty()) return;
        if (y < 0 || y >= raster.height()) continue; // outside the image nothing matches
        const Colour* row = raster.row(y);
        // The chunks stay in column order, so each row is read from left to right, as the
        // memory's prefetching likes it.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const int k = pending[i];
            const int first = 64 * k, n = std::min(count, first + 64) - first;
            std::uint64_t m = 0;
            const ChunkStretches& parts = layout[std::size_t(k)];
#if defined(__SSE2__)
            // A chunk left pending is read again a few rows further down: ask for it now.
            if (y + kPrefetchRows < raster.height() && xs[first] >= 0 &&
                xs[first] < raster.width()) {
                const char* ahead =
                    reinterpret_cast<const char*>(raster.row(y + kPrefetchRows) + xs[first]);
                for (int line = 0; line < 4; ++line)
                    _mm_prefetch(ahead + 64 * line, _MM_HINT_T0);
            }
#endif
            if (parts.whole) {
                m = chunkMask(row + xs[first], n);
            } else {
                for (const auto& [offset, length] : parts.stretches)
                    m |= chunkMask(row + xs[first + offset], length) << offset;
            }
            std::uint64_t& done = foundMask[static_cast<std::size_t>(k)];
            for (std::uint64_t fresh = m & ~done; fresh; fresh &= fresh - 1)
                found[first + __builtin_ctzll(fresh)] = y;
            done |= m;
            const std::uint64_t all = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1);
            if (done != all) pending[kept++] = k;
        }
        pending.resize(kept);
    }
}

// One point per column, the topmost match, moved by self-correction.
ScanOutcome oneValuedRunScan(const Raster& raster, const ScanSettings& s, const GridLines& lines,
                             const std::vector<int>& columns, const PointSink& point,
                             const ColumnDone& done) {
    const Recognition& r = s.recognition;
    const std::vector<int> rows = examinedRows(s, lines);
    const Colour curve = r.curve;
    const std::int64_t lo = r.low(), hi = r.high();
    const int limit = r.brightnessMax;
    std::vector<int> found(kWideBand);
    for (std::size_t start = 0; start < columns.size(); start += kWideBand) {
        const int count =
            static_cast<int>(std::min<std::size_t>(kWideBand, columns.size() - start));
        const int* xs = columns.data() + start;
        std::fill(found.begin(), found.begin() + count, -1);
        switch (r.mode) {
        case RecognitionMode::Exact:
            findTopmost(
                raster, rows, xs, count,
                [curve](const Colour* p, int n) { return equalMask(p, n, curve); }, found.data());
            break;
        case RecognitionMode::Interval:
            findTopmost(
                raster, rows, xs, count,
                [lo, hi](const Colour* p, int n) { return rangeMask(p, n, lo, hi); }, found.data());
            break;
        default:
            findTopmost(
                raster, rows, xs, count,
                [limit](const Colour* p, int n) { return greyMask(p, n, limit); }, found.data());
            break;
        }
        for (int c = 0; c < count; ++c) {
            if (found[static_cast<std::size_t>(c)] >= 0) {
                const RasterColumn column{raster, xs[c]};
                const int y = found[static_cast<std::size_t>(c)];
                point(xs[c],
                      s.selfCorrection ? selfCorrect(column, r, y, s.correctionDepth, 0) : y);
            }
            if (done && !done(xs[c])) return ScanOutcome::Stopped;
        }
    }
    return ScanOutcome::Finished;
}

// The other cases: each band of columns is copied into a column-major buffer row by row, and
// the column rule runs on the copies.
ScanOutcome transposedScan(const Raster& raster, const ScanSettings& s, const GridLines& lines,
                           const std::vector<int>& columns, const PointSink& point,
                           const ColumnDone& done, const ChartCleanup* leftOut = nullptr) {
    const int first = s.area.top + s.indent;
    const int last =
        std::max(s.area.bottom - s.indent, first + 1) + std::max(s.correctionDepth, 0) + 2;
    const int rows = last - first + 1;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(kBand) *
                                    static_cast<std::size_t>(rows));
    for (std::size_t start = 0; start < columns.size(); start += kBand) {
        const int count = static_cast<int>(std::min<std::size_t>(kBand, columns.size() - start));
        for (int i = 0; i < rows; ++i) {
            const int y = first + i;
            const bool inside = y >= 0 && y < raster.height();
            const Colour* row = inside ? raster.row(y) : nullptr;
            for (int c = 0; c < count; ++c) {
                const int x = columns[start + static_cast<std::size_t>(c)];
                const bool excluded =
                    leftOut && (leftOut->lines.test(x, y) || leftOut->masked.test(x, y));
                band[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                     static_cast<std::size_t>(i)] =
                    inside && x >= 0 && x < raster.width() && !excluded ? row[x] : kOutsideValue;
            }
        }
        for (int c = 0; c < count; ++c) {
            const int x = columns[start + static_cast<std::size_t>(c)];
            const ColumnView view{band.data() +
                                      static_cast<std::size_t>(c) * static_cast<std::size_t>(rows),
                                  first, rows};
            scanColumn(view, x, s, lines, point);
            if (done && !done(x)) return ScanOutcome::Stopped;
        }
    }
    return ScanOutcome::Finished;
}

// The scan that leaves out what is no curve (straight lines, text, legend samples) and follows
// one curve through the rest. The area's curve pixels are analysed once; a one-valued scan takes
// in each examined column the run of the curve it follows, a many-valued distance scan every
// run; the other many-valued and the closest modes keep their column rule on the pixels left.
ScanOutcome cleanScan(const Raster& raster, const ScanSettings& s, const GridLines& lines,
                      const std::vector<int>& columns, const PointSink& point,
                      const ColumnDone& done) {
    const Recognition& r = s.recognition;
    const QRect area = QRect(QPoint(s.area.left + s.indent, s.area.top + s.indent),
                             QPoint(s.area.right - s.indent, s.area.bottom - s.indent))
                           .intersected(QRect(0, 0, raster.width(), raster.height()));
    const InkRule rule(raster, r, area);
    std::vector<int> gridRows;
    if (rowTestActive(s, lines)) gridRows = lines.horizontal;
    const ChartCleanup cleanup =
        analyseChart(raster, rule, area, r.cleanup, gridRows, s.grid.lineWidthH);
    const bool distance = r.mode == RecognitionMode::Distance;
    if (r.closestModes() || (!s.oneValued && !distance))
        return transposedScan(raster, s, lines, columns, point, done, &cleanup);

    const ColumnRuns runs = buildColumnRuns(raster, rule, cleanup);
    // The row a run gives: its weighted centre in the distance mode (whole unless sub-pixel);
    // otherwise the top of the run, moved by self-correction to the middle of its first k + 1
    // rows. A run whose top is hidden by something else is placed by its bottom and the curve's
    // usual height.
    double lineHeight = runs.lineHeight();
    const auto rowOf = [&](const TrackRun& run) -> std::optional<double> {
        // Where the curve runs along a straight line, it lies on the line's middle.
        if (run.line) return distance && r.subPixel ? run.centre : double(Round(run.centre));
        if (!run.hiddenAbove && !run.hiddenBelow) lineHeight = run.strength;
        if (distance) {
            const std::optional<double> centre = runPosition(run, lineHeight);
            if (!centre) return std::nullopt;
            return r.subPixel ? *centre : double(Round(*centre));
        }
        int top = run.top;
        if (run.hiddenAbove && !run.hiddenBelow && run.strength < lineHeight)
            top = Round(run.bottom - lineHeight + 1);
        const int length = run.bottom - top + 1;
        if (!s.selfCorrection) return double(top);
        return double(Round(top + (std::min(length, s.correctionDepth + 1) - 1) / 2.0));
    };
    if (!s.oneValued) {
        for (int x : columns) {
            if (runs.hasColumn(x))
                for (const TrackRun* run = runs.begin(x); run != runs.end(x); ++run)
                    if (const std::optional<double> y = rowOf(*run)) point(x, *y);
            if (done && !done(x)) return ScanOutcome::Stopped;
        }
        return ScanOutcome::Finished;
    }
    const std::vector<TrackedColumn> path = trackCurve(runs, s.seed);
    auto next = path.begin();
    for (int x : columns) {
        while (next != path.end() && next->x < x)
            ++next;
        if (next != path.end() && next->x == x)
            if (const std::optional<double> y = rowOf(next->run)) point(x, *y);
        if (done && !done(x)) return ScanOutcome::Stopped;
    }
    return ScanOutcome::Finished;
}

// The markers' centres, each given when the scan passes its column.
ScanOutcome markerScan(const Raster& raster, const ScanSettings& s, const std::vector<int>& columns,
                       const PointSink& point, const ColumnDone& done) {
    const QRect area(QPoint(s.area.left + s.indent, s.area.top + s.indent),
                     QPoint(s.area.right - s.indent, s.area.bottom - s.indent));
    const std::vector<QPointF> centres =
        findMarkers(raster, s.recognition, area, s.recognition.markerSize).centres;
    auto next = centres.begin();
    for (int x : columns) {
        for (; next != centres.end() && next->x() < x + 0.5; ++next)
            point(next->x(), next->y());
        if (done && !done(x)) return ScanOutcome::Stopped;
    }
    for (; next != centres.end(); ++next)
        point(next->x(), next->y());
    return ScanOutcome::Finished;
}

} // namespace

CurveColourTest curveColourTest(const Recognition& recognition) {
    if (recognition.mode != RecognitionMode::Distance) {
        const Colour curve = recognition.curve;
        return [curve](Colour c) { return c == curve; };
    }
    auto distance = std::make_shared<ColourDistance>(recognition.curve);
    const float tolerance = float(recognition.tolerance);
    return [distance, tolerance](Colour c) { return (*distance)(c) <= tolerance; };
}

std::vector<int> scanColumns(const Raster& raster, const ScanSettings& s, const GridLines& lines) {
    std::vector<int> columns;
    const int step = std::max(1, s.step);
    const int first = s.area.left + s.indent + 1;
    const int last = std::max(first, s.area.right - s.indent - 2);
    const std::vector<char> grid = gridColumns(raster, curveColourTest(s.recognition), s.area,
                                               s.indent, s.grid, lines, first, last);
    int x = first;
    do {
        if (x <= last && grid[std::size_t(x - first)])
            x += s.grid.lineWidthV;
        else
            columns.push_back(x);
        x += step;
    } while (x < s.area.right - s.indent - 1);
    return columns;
}

ScanOutcome scanArea(const Raster& raster, const ScanSettings& s, const GridLines& lines,
                     const PointSink& point, const ColumnDone& done) {
    const std::vector<int> columns = scanColumns(raster, s, lines);
    if (s.recognition.markers) return markerScan(raster, s, columns, point, done);
    if (s.recognition.mode == RecognitionMode::Distance || s.recognition.cleanup.any())
        return cleanScan(raster, s, lines, columns, point, done);
    if (!s.recognition.closestModes() && s.oneValued)
        return oneValuedRunScan(raster, s, lines, columns, point, done);
    return transposedScan(raster, s, lines, columns, point, done);
}

} // namespace quorvex
