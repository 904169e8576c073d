#include "autodigit/marker_scan.h"

#include "autodigit/chart_cleanup.h"
#include "core/colour_table.h"
#include "core/parallel.h"
#include "core/round.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>

namespace quorvex {

namespace {

// A marker holds pixels at least this covered by the curve colour (the faint edges of other
// colours' shapes do not make one).
constexpr float kStrong = 0.5f;
// A pixel covered this much is inside a marker, off its anti-aliased rim.
constexpr float kCovered = 0.9f;
// A template differing from its mirror image by less than this share of its ink is symmetric.
constexpr double kMirrorDifference = 0.2;
// Single markers longer one way than the other by more than this are markers with lines.
constexpr double kLongerWay = 1.5;
// Fewer single markers than this tell nothing of the markers' shape.
constexpr std::size_t kFewestSingles = 3;
// Strokes straight for this many times the lines' thickness are lines, not a marker's.
constexpr int kLongStroke = 11;
// ... and at least this many pixels.
constexpr int kShortestLine = 24;
// Pieces left by the lines larger than this are no markers (pieces of a curve).
constexpr int kLargestMarker = 64;
// A line through a marker's stroke leaves the marker what lies this near the rest of it.
constexpr int kClosedGap = 2;
// A marker beside fewer pixels of another colour than this is taken as wholly seen.
constexpr int kLeastHidden = 3;
// A marker's spreads across and down differ by less than this share of their sum when it
// spreads alike in every direction.
constexpr double kEvenSpread = 0.05;
// Large shapes are looked at in tiles of this side, with this margin around each.
constexpr int kTile = 1024;
constexpr int kWindowMargin = 48;
// A shape whose window holds no more cells than this is one blob.
constexpr int kBlobCells = 256 * 256;
// A pixel this covered is taken for wholly covered.
constexpr float kWhole = 0.98f;
// How much of the template the ink at a place in a larger blob must fill for a marker to be
// there (a line or an error bar through the place fills much less of it).
constexpr double kMinMatch = 0.55;
// ... and of the ink off the lines through them, for markers on lines (a line along one of a
// marker's strokes takes that stroke with it; a line alone fills none of the marker).
constexpr double kMinMatchOffLines = 0.35;
// Below this many blobs one thread judges them all.
constexpr std::size_t kThreadedBlobs = 2000;
// So many ink pixels are weighed by a few threads.
constexpr std::size_t kThreadedPixels = 200000;
// A blob whose ink spreads about its centre within this share of the single markers' spread of
// theirs is one of them.
constexpr double kSpreadLikeness = 0.12;
// Markers settle in at most this many rounds, moving at most this far in one.
constexpr int kSettleRounds = 8;
// The cells of zeros around the template's slopes and its padded copy.
constexpr int kSlopePad = 3;
constexpr double kSettled = 0.02;
constexpr double kLargestStep = 1.0;
// The template is the average of this many single markers at most.
constexpr std::size_t kTemplateSamples = 256;
// A marker more in a blob must bring the picture of the markers closer to the ink by at least
// this share of a marker's ink.
constexpr double kMinGain = 0.15;
// Splitting a marker in two must bring the picture closer by at least this share of a marker's
// ink (less than for a marker more: two markers a pixel or two apart leave little ink beside
// one, and the template, an average, never quite fits either of them).
constexpr double kMinSplitGain = 0.08;
// How alike a blob of one marker's size and the template must be (shared ink over all ink):
// less alike, it is a letter or a piece of something else.
constexpr double kMinLikeness = 0.45;

// The pixel a marker's centre is set on for its template: renderers that round positions put
// centres on a pixel's middle or between two pixels, both kept well away from where this
// changes pixel (three quarters of the way across).
int pixelOf(double c) {
    return int(std::floor(c + 0.25));
}

// Ink weights on a rectangle (area offsets, or template offsets around its centre), zero
// outside it. Pixel centres lie at whole coordinates.
struct InkGrid {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<float> weights;

    InkGrid() = default;
    InkGrid(int l, int t, int w, int h)
        : left(l), top(t), width(w), height(h), weights(std::size_t(w) * std::size_t(h), 0.0f) {}
    bool holds(int x, int y) const {
        return x >= left && y >= top && x < left + width && y < top + height;
    }
    float at(int x, int y) const { return holds(x, y) ? ref(x, y) : 0.0f; }
    float& ref(int x, int y) {
        return weights[std::size_t(y - top) * std::size_t(width) + std::size_t(x - left)];
    }
    float ref(int x, int y) const {
        return weights[std::size_t(y - top) * std::size_t(width) + std::size_t(x - left)];
    }
    // The cell (x, y) and those after it on its row.
    const float* from(int x, int y) const {
        return &weights[std::size_t(y - top) * std::size_t(width) + std::size_t(x - left)];
    }
    // The weight between pixel centres, interpolated bilinearly.
    double sample(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = int(fx), iy = int(fy);
        const double u = x - fx, v = y - fy;
        return (1 - v) * ((1 - u) * at(ix, iy) + u * at(ix + 1, iy)) +
               v * ((1 - u) * at(ix, iy + 1) + u * at(ix + 1, iy + 1));
    }
    template <typename F> void forEach(F f) const {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (const float w = ref(x, y); w > 0) f(x, y, w);
    }
};

// A blob of ink that may be one marker: its pixels' weights and what they add up to.
InkGrid filled(const InkGrid& grid);

struct Blob {
    InkGrid grid;
    double ink = 0;
    float peak = 0;
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30); // all its ink
    int outlineWidth = 0, outlineHeight = 0; // of the pixels it covers half at least
    int cutFrom = -1;                        // the shape whose thick part it is, if it is one
    // The size of its outline (where anti-aliasing passes half coverage) in whole pixels.
    int size() const { return std::max(outlineWidth, outlineHeight); }

    // Sums up the grid (after it is filled).
    void measure() {
        ink = 0;
        peak = 0;
        int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        grid.forEach([&](int x, int y, float w) {
            ink += w;
            sx += double(w) * x;
            sy += double(w) * y;
            sxx += double(w) * x * x;
            syy += double(w) * y * y;
            sxy += double(w) * x * y;
            peak = std::max(peak, w);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            if (w >= kStrong) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        });
        outlineWidth = std::max(0, right - left + 1);
        outlineHeight = std::max(0, bottom - top + 1);
        centre = ink > 0 ? QPointF(sx / ink, sy / ink) : QPointF();
        if (ink > 0) {
            spreadX = sxx / ink - centre.x() * centre.x();
            spreadY = syy / ink - centre.y() * centre.y();
            spreadXY = sxy / ink - centre.x() * centre.y();
        }
    }
    // The centre of the ink (the weights are the share of each pixel the marker covers, so
    // this is the centre of the covered area).
    QPointF centroid() const { return centre; }
    QPointF centre;
    double spreadX = 0, spreadY = 0, spreadXY = 0; // the ink's second moments about its centre
    // The centre of the outline's box. Each side is placed within its outermost row (column)
    // by the ink of the three outermost ones: near a side the width of a shape grows about
    // linearly (not at all along a flat side, steadily from a corner or a rounded side), which
    // tells how deep the shape reaches into the outermost row from the ink it leaves there.
    QPointF outlineCentre() const {
        const std::size_t width = std::size_t(maxX - minX + 1),
                          height = std::size_t(maxY - minY + 1);
        std::vector<double> columns(width, 0.0), rows(height, 0.0);
        // The outermost rows and columns with a pixel wholly covered (a flat side on the pixel
        // grid, or a marker drawn without anti-aliasing) end just there.
        bool fullLeft = false, fullRight = false, fullTop = false, fullBottom = false;
        // A hollow marker is measured as if filled: its outline is the same, and a filled
        // shape widens steadily from its sides.
        filled(grid).forEach([&](int x, int y, float w) {
            columns[std::size_t(x - minX)] += w;
            rows[std::size_t(y - minY)] += w;
            if (w >= kWhole) {
                fullLeft |= x == minX;
                fullRight |= x == maxX;
                fullTop |= y == minY;
                fullBottom |= y == maxY;
            }
        });
        const auto beyond = [](bool full, auto first, auto last) {
            return full ? 0.0 : depthBeyond(first, last);
        };
        const double cx = (minX - 0.5 + beyond(fullLeft, columns.begin(), columns.end()) + maxX +
                           0.5 - beyond(fullRight, columns.rbegin(), columns.rend())) /
                          2;
        const double cy = (minY - 0.5 + beyond(fullTop, rows.begin(), rows.end()) + maxY + 0.5 -
                           beyond(fullBottom, rows.rbegin(), rows.rend())) /
                          2;
        return QPointF(cx, cy);
    }

private:
    // How much of the outermost of the sums of ink (rows or columns, from the outside in) lies
    // beyond the shape's side: 1 - the depth d the shape reaches into it, where with widths
    // growing as a + b h from the side, the three sums are a d + b d^2 / 2, a + b (d + 1/2) and
    // a + b (d + 3/2).
    template <typename It> static double depthBeyond(It first, It last) {
        const std::ptrdiff_t count = last - first;
        if (count < 3)
            return count < 2 ? 0.0 : 1.0 - std::min(1.0, first[0] / std::max(1e-9, first[1]));
        const double p1 = first[0], p2 = first[1], p3 = first[2];
        const double b = std::max(0.0, p3 - p2);
        double d;
        if (b < 1e-6 * p2) {
            d = p2 > 0 ? p1 / p2 : 1.0;
        } else {
            // (b / 2) d^2 + (b / 2 - p2) d + p1 = 0, the root within [0, 1].
            const double qa = b / 2, qb = b / 2 - p2, qc = p1;
            const double disc = std::max(0.0, qb * qb - 4 * qa * qc);
            d = (-qb - std::sqrt(disc)) / (2 * qa);
        }
        return 1.0 - std::clamp(d, 0.0, 1.0);
    }
};

// A grid with its holes filled: the cells less than half covered that cannot be reached from
// the grid's edge without crossing cells covered more become fully covered.
InkGrid filled(const InkGrid& grid) {
    InkGrid out = grid;
    const int w = grid.width, h = grid.height;
    std::vector<char> outside(grid.weights.size(), 0);
    std::vector<std::size_t> stack;
    const auto reach = [&](int x, int y) {
        const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
        if (outside[i] || grid.weights[i] >= kStrong) return;
        outside[i] = 1;
        stack.push_back(i);
    };
    for (int x = 0; x < w; ++x) {
        reach(x, 0);
        reach(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        reach(0, y);
        reach(w - 1, y);
    }
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
        if (x > 0) reach(x - 1, y);
        if (x + 1 < w) reach(x + 1, y);
        if (y > 0) reach(x, y - 1);
        if (y + 1 < h) reach(x, y + 1);
    }
    for (std::size_t i = 0; i < out.weights.size(); ++i)
        if (!outside[i] && grid.weights[i] < kStrong) out.weights[i] = 1.0f;
    return out;
}

// A grid blurred by the kernel (1 2 1) / 4 across and down, a pixel larger on every side.
InkGrid softened(const InkGrid& grid) {
    InkGrid across(grid.left - 1, grid.top, grid.width + 2, grid.height);
    for (int y = grid.top; y < grid.top + grid.height; ++y)
        for (int x = across.left; x < across.left + across.width; ++x)
            across.ref(x, y) = (grid.at(x - 1, y) + 2 * grid.at(x, y) + grid.at(x + 1, y)) / 4;
    InkGrid out(grid.left - 1, grid.top - 1, grid.width + 2, grid.height + 2);
    for (int y = out.top; y < out.top + out.height; ++y)
        for (int x = out.left; x < out.left + out.width; ++x)
            out.ref(x, y) = (across.at(x, y - 1) + 2 * across.at(x, y) + across.at(x, y + 1)) / 4;
    return out;
}

// The connected pieces (eight neighbours) of the marked cells of a grid, each with the weights
// of its cells and of the unmarked cells around it covered less than half (its anti-aliased
// edge, not the lines cut off it).
std::vector<Blob> piecesOf(const InkGrid& grid, const std::vector<char>& marked) {
    std::vector<int> piece(marked.size(), -1);
    std::vector<Blob> pieces;
    std::vector<std::size_t> stack;
    const int w = grid.width, h = grid.height;
    for (std::size_t start = 0; start < marked.size(); ++start) {
        if (!marked[start] || piece[start] >= 0) continue;
        const int id = int(pieces.size());
        std::vector<std::size_t> cells;
        piece[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            cells.push_back(c);
            const int cx = int(c % std::size_t(w)), cy = int(c / std::size_t(w));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::size_t n = std::size_t(ny) * std::size_t(w) + std::size_t(nx);
                    if (marked[n] && piece[n] < 0) {
                        piece[n] = id;
                        stack.push_back(n);
                    }
                }
        }
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (std::size_t c : cells) {
            x0 = std::min(x0, int(c % std::size_t(w)));
            x1 = std::max(x1, int(c % std::size_t(w)));
            y0 = std::min(y0, int(c / std::size_t(w)));
            y1 = std::max(y1, int(c / std::size_t(w)));
        }
        Blob blob;
        blob.grid = InkGrid(grid.left + x0 - 1, grid.top + y0 - 1, x1 - x0 + 3, y1 - y0 + 3);
        for (std::size_t c : cells) {
            const int x = grid.left + int(c % std::size_t(w)),
                      y = grid.top + int(c / std::size_t(w));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (!grid.holds(nx, ny)) continue;
                    const std::size_t n =
                        std::size_t(ny - grid.top) * std::size_t(w) + std::size_t(nx - grid.left);
                    if ((dx == 0 && dy == 0) || (!marked[n] && grid.ref(nx, ny) < kStrong))
                        blob.grid.ref(nx, ny) = std::min(grid.ref(nx, ny), 1.0f);
                }
        }
        blob.measure();
        pieces.push_back(std::move(blob));
    }
    return pieces;
}

// Distances (in thirds of a pixel, 3-4 chamfer) of the cells of a grid covered at least half to
// the nearest cell that is not (0 for those).
std::vector<int> inkDepth(const InkGrid& grid) {
    const int w = grid.width, h = grid.height;
    constexpr int kFar = 1 << 29;
    std::vector<int> d(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = grid.weights[i] >= kStrong ? kFar : 0;
    const auto at = [&](int x, int y) -> int {
        return x < 0 || y < 0 || x >= w || y >= h
                   ? 0
                   : d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int& v = d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (!v) continue;
            v = std::min({v, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4,
                          at(x + 1, y - 1) + 4});
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int& v = d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (!v) continue;
            v = std::min({v, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4,
                          at(x - 1, y + 1) + 4});
        }
    return d;
}

// The thick parts of a grid's ink: the union of the discs of `radius` pixels that fit in it (an
// opening). Lines thinner than the discs go, filled markers stay.
std::vector<char> thickParts(const InkGrid& grid, double radius) {
    const int w = grid.width, h = grid.height;
    const std::vector<int> depth = inkDepth(grid);
    // The centres of the discs that fit: the nearest cell outside the ink lies beyond the
    // radius. The distance of every cell from them.
    const int core = Round(3 * (radius + 1)), reach = Round(3 * radius);
    constexpr int kFar = 1 << 29;
    std::vector<int> d(depth.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = depth[i] >= core ? 0 : kFar;
    const auto at = [&](int x, int y) -> int {
        return x < 0 || y < 0 || x >= w || y >= h
                   ? kFar
                   : d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int& v = d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            v = std::min({v, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4,
                          at(x + 1, y - 1) + 4});
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int& v = d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            v = std::min({v, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4,
                          at(x - 1, y + 1) + 4});
        }
    std::vector<char> kept(depth.size(), 0);
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = depth[i] > 0 && d[i] <= reach;
    return kept;
}

// The radius of the discs that tell a filled marker from the lines through it: half a line's
// width and a pixel more, the line's width being the commonest depth along the ridges of the
// ink (where it is deepest across).
double openingRadius(const InkGrid& grid) {
    const std::vector<int> depth = inkDepth(grid);
    std::map<int, int> ridges;
    const int w = grid.width, h = grid.height;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const int v = depth[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (!v) continue;
            bool top = true;
            for (int dy = -1; dy <= 1 && top; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (depth[std::size_t(y + dy) * std::size_t(w) + std::size_t(x + dx)] > v) {
                        top = false;
                        break;
                    }
            if (top) ++ridges[v];
        }
    int common = 3, most = 0;
    for (const auto& [v, n] : ridges)
        if (n > most) {
            common = v;
            most = n;
        }
    return std::max(2.0, common / 3.0 + 1.0);
}

// Where markers drawn with strokes on lines of their colour were roughly found (the lines
// left out), for learning their shape from all their ink: their centres (area offsets), their
// size, and the long straight strokes (the lines).
struct MarkerGuide {
    std::vector<QPointF> centres;
    int size = 0;
    BitPlane strokes; // the long straight strokes
    BitPlane cut;     // the same, but for what lies within two pixels of the rest of the ink
};

class MarkerFinder {
public:
    MarkerFinder(const Raster& raster, const InkRule& rule, const ChartCleanup& cleanup)
        : raster_(raster), rule_(rule), cleanup_(cleanup), labelled_(cleanup.ink, cleanup.lines) {
        labelled_.number();
        const auto& runs = labelled_.runs();
        // Where each run's weights go, allocated once.
        runWeights_.resize(runs.size() + 1, 0);
        std::size_t pixels = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            runWeights_[r] = pixels;
            pixels += std::size_t(runs[r].b - runs[r].a + 1);
        }
        runWeights_[runs.size()] = pixels;
        weights_.resize(pixels);
        otherHue_.resize(pixels);
        // The weights, a share of the runs to each of a few threads: reading the pixels of the
        // runs misses the cache at almost every run, which more cores wait for faster. Each
        // thread keeps its own colour tables (a copy of the rule holds the rule's).
        struct RunInk {
            float ink = 0, colourInk = 0, peak = 0;
        };
        std::vector<RunInk> runInk(runs.size());
        const auto weigh = [&](std::size_t from, std::size_t to, const InkRule& rule) {
            ColourTable<Weight, 14> table;
            for (std::size_t r = from; r < to; ++r) {
                const ShapeRuns::Run& run = runs[r];
                const Colour* row = raster_.row(cleanup_.area.top() + run.y) + cleanup_.area.left();
                float* out = &weights_[runWeights_[r]];
                char* other = &otherHue_[runWeights_[r]];
                RunInk& sum = runInk[r];
                for (int x = run.a; x <= run.b; ++x) {
                    const Weight& w = weightOf(rule, table, row[x]);
                    *out++ = w.weight;
                    *other++ = w.otherHue;
                    sum.ink += w.weight;
                    sum.peak = std::max(sum.peak, w.weight);
                    if (w.byColour) sum.colourInk += w.weight;
                }
            }
        };
        {
            const std::size_t parts = pixels < kThreadedPixels ? 1 : workerThreads();
            inPartsWithCopies(parts, rule_, [&](std::size_t part, const InkRule& own) {
                const Share share = shareOf(runs.size(), part, parts);
                weigh(share.first, share.end, own);
            });
        }
        // The shapes: their boxes, runs and ink.
        std::vector<Shape> shapes(std::size_t(labelled_.count()));
        std::vector<std::size_t> runCounts(shapes.size(), 0);
        for (const ShapeRuns::Run& run : runs)
            ++runCounts[std::size_t(run.shape)];
        for (std::size_t i = 0; i < shapes.size(); ++i)
            shapes[i].runs.reserve(runCounts[i]);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const ShapeRuns::Run& run = runs[r];
            Shape& s = shapes[std::size_t(run.shape)];
            s.minX = std::min(s.minX, run.a);
            s.maxX = std::max(s.maxX, run.b);
            s.minY = std::min(s.minY, run.y);
            s.maxY = std::max(s.maxY, run.y);
            s.runs.push_back(r);
            s.ink += runInk[r].ink;
            s.colourInk += runInk[r].colourInk;
            s.peak = std::max(s.peak, runInk[r].peak);
        }
        for (Shape& s : shapes)
            if (s.peak >= kStrong && s.ink >= 1.5 && showsCurveColour(s))
                shapes_.push_back(std::move(s));
    }

    // The commonest size of the shapes.
    int shapeSize() const { return typicalSize(shapeSizes()); }

    // The shapes of curve pixels: their boxes (area offsets, pixel edges), centres of ink
    // and ink.
    struct Piece {
        QRectF box;
        QPointF centre;
        double ink = 0;
    };
    std::vector<Piece> pieces() const {
        const auto& runs = labelled_.runs();
        std::vector<Piece> out;
        for (const Shape& shape : shapes_) {
            double sx = 0, sy = 0, ink = 0;
            for (std::size_t r : shape.runs)
                for (int x = runs[r].a; x <= runs[r].b; ++x) {
                    const double w = weights_[runWeights_[r] + std::size_t(x - runs[r].a)];
                    sx += w * x;
                    sy += w * runs[r].y;
                    ink += w;
                }
            if (ink <= 0) continue;
            out.push_back({QRectF(QPointF(shape.minX - 0.5, shape.minY - 0.5),
                                  QPointF(shape.maxX + 0.5, shape.maxY + 0.5)),
                           QPointF(sx / ink, sy / ink), ink});
        }
        return out;
    }

    // After find(): whether the markers seem to lie on lines of their colour that join or
    // cross them (no single markers to learn their whole shape from).
    bool onStrokes() const { return onStrokes_; }

    // `guide`: markers on lines, roughly found: the template is learnt from all the ink at
    // their places, the lines telling nothing of where a marker is.
    MarkerResult find(int givenSize, const MarkerGuide* guide = nullptr) {
        MarkerResult result;
        guide_ = guide;
        // Blobs that may be markers: whole shapes, or the thick parts of shapes much larger
        // than those parts (filled markers on the line that joins them, or on error bars).
        // Larger shapes otherwise stay shapes, looked at a window at a time.
        std::vector<Blob> blobs;
        struct Window {
            const Shape* shape;
            QRect keep;
        };
        std::vector<Window> rest;
        // Shapes of about the commonest size and about as wide as high are taken whole: most
        // of a scatter plot, and no place for a line through a marker. A few threads take a
        // share of the shapes each; their blobs are put together in order.
        const int usual = shapeSize();
        // A window of a shape, whole: one blob, or a window looked at as it is.
        const auto whole = [](const Shape& shape, InkGrid& grid, const QRect& keep,
                              std::vector<Blob>& blobsOut, std::vector<Window>& restOut) {
            if (grid.width * grid.height <= kBlobCells) {
                Blob blob;
                blob.grid = std::move(grid);
                blob.measure();
                blobsOut.push_back(std::move(blob));
            } else {
                restOut.push_back({&shape, keep});
            }
        };
        const auto cut = [&](std::size_t part, std::size_t parts, std::vector<Blob>& blobsOut,
                             std::vector<Window>& restOut) {
            const Share share = shareOf(shapes_.size(), part, parts);
            for (std::size_t i = share.first; i < share.end; ++i) {
                const Shape& shape = shapes_[i];
                forWindows(shape, kWindowMargin, [&](InkGrid& grid, const QRect& keep) {
                    const int width = shape.maxX - shape.minX + 1,
                              height = shape.maxY - shape.minY + 1;
                    const bool compact = shape.size() <= 1.3 * usual + 1 &&
                                         2 * std::max(width, height) <= 3 * std::min(width, height);
                    std::vector<Blob> pieces = compact ? std::vector<Blob>() : thickPieces(grid);
                    if (!pieces.empty()) {
                        for (Blob& piece : pieces) {
                            const QPointF c = piece.centroid();
                            piece.cutFrom = int(i);
                            if (keep.contains(
                                    QPoint(int(std::floor(c.x())), int(std::floor(c.y())))))
                                blobsOut.push_back(std::move(piece));
                        }
                    } else {
                        whole(shape, grid, keep, blobsOut, restOut);
                    }
                });
            }
        };
        {
            const std::size_t parts = threadsFor(shapes_.size());
            std::vector<std::vector<Blob>> blobParts(parts);
            std::vector<std::vector<Window>> restParts(parts);
            inParts(parts,
                    [&](std::size_t part) { cut(part, parts, blobParts[part], restParts[part]); });
            for (std::size_t part = 0; part < parts; ++part) {
                std::move(blobParts[part].begin(), blobParts[part].end(),
                          std::back_inserter(blobs));
                rest.insert(rest.end(), restParts[part].begin(), restParts[part].end());
            }
        }
        std::vector<std::pair<int, double>> sizes;
        for (const Blob& blob : blobs)
            sizes.emplace_back(blob.size(), blob.ink);
        int size = guide ? guide->size : givenSize > 0 ? givenSize : typicalSize(sizes);
        // (Shapes too large to be markers and none of a marker's size: perhaps markers on
        // lines.)
        onStrokes_ = !guide && size <= 0 && !rest.empty();
        if (size <= 0) return result;
        if (guide) {
            size = templateAt(guide->centres, size);
            if (size <= 0) return result;
        } else {
            const std::vector<std::size_t> singles = singlesOf(blobs, size);
            // Markers drawn with strokes on the lines that join them (or on error bars) are no
            // shapes of their own: too few single ones, or the single ones much longer one way
            // than the other (a marker with its error bar).
            double across = 0, down = 0;
            for (std::size_t i : singles) {
                across += blobs[i].outlineWidth;
                down += blobs[i].outlineHeight;
            }
            onStrokes_ = singles.size() < kFewestSingles ||
                         std::max(across, down) > kLongerWay * std::min(across, down);
            if (singles.empty()) return result;
            buildTemplate(blobs, singles);
            if (templateSquares_ <= 0) return result;
            onStrokes_ = onStrokes_ && thinStrokesOnly(size);
            // Filled markers taken as the thick parts of the shapes they make with their lines
            // lose their thin corners (a triangle's): their shape is better learnt among all
            // the ink too.
            std::size_t cut = 0;
            for (std::size_t i : singles)
                cut += blobs[i].cutFrom >= 0;
            onStrokes_ = onStrokes_ || 2 * cut > singles.size();
        }
        result.size = size;
        if (templateSquares_ <= 0) return result;
        // Hollow markers and the strokes +, x and * have no thick parts: where their strokes
        // overlap or cross, they look thick, and the rest of the marker would be taken for a
        // line. Their shapes are looked at whole.
        if (guide || thinStrokesOnly(size)) {
            std::vector<int> cutShapes;
            for (const Blob& blob : blobs)
                if (blob.cutFrom >= 0) cutShapes.push_back(blob.cutFrom);
            std::sort(cutShapes.begin(), cutShapes.end());
            cutShapes.erase(std::unique(cutShapes.begin(), cutShapes.end()), cutShapes.end());
            blobs.erase(std::remove_if(blobs.begin(), blobs.end(),
                                       [](const Blob& blob) { return blob.cutFrom >= 0; }),
                        blobs.end());
            for (int i : cutShapes) {
                const Shape& shape = shapes_[std::size_t(i)];
                forWindows(shape, kWindowMargin, [&](InkGrid& grid, const QRect& keep) {
                    whole(shape, grid, keep, blobs, rest);
                });
            }
        }

        // The blobs and windows are judged a share each by a few threads (they only read what
        // is shared), their centres put together in order.
        const auto judge = [&](std::size_t part, std::size_t parts, std::vector<QPointF>& out) {
            const Share blobShare = shareOf(blobs.size(), part, parts);
            for (std::size_t i = blobShare.first; i < blobShare.end; ++i) {
                const Blob& blob = blobs[i];
                if (blob.ink < 0.35 * singleInk_ || blob.size() < 0.5 * size) continue; // noise
                const QRect keep(blob.grid.left, blob.grid.top, blob.grid.width, blob.grid.height);
                if (isSingle(blob, size)) {
                    if (spreadsLikeTemplate(blob)) {
                        out.push_back(guide ? partlyHiddenCentre(blob) : singleCentre(blob));
                        continue;
                    }
                    // A marker's size, spread otherwise: one marker drawn unevenly (JPEG) or
                    // two drawn a pixel or two apart, which the fit tells apart.
                    if (likeness(blob.grid, blob.centroid()) >= kMinLikeness) {
                        std::vector<QPointF> fitted;
                        fitTemplate(blob.grid, keep, fitted);
                        if (fitted.size() > 1)
                            out.insert(out.end(), fitted.begin(), fitted.end());
                        else
                            out.push_back(partlyHiddenCentre(blob));
                        continue;
                    }
                }
                fitTemplate(blob.grid, keep, out);
            }
            const Share restShare = shareOf(rest.size(), part, parts);
            for (std::size_t i = restShare.first; i < restShare.end; ++i) {
                const Window& window = rest[i];
                const QRect area = window.keep.adjusted(-kWindowMargin, -kWindowMargin,
                                                        kWindowMargin, kWindowMargin);
                InkGrid grid(area.left(), area.top(), area.width(), area.height());
                fill(grid, *window.shape);
                fitTemplate(grid, window.keep, out);
            }
        };
        const std::size_t parts = threadsFor(blobs.size());
        std::vector<std::vector<QPointF>> found(parts);
        inParts(parts, [&](std::size_t part) { judge(part, parts, found[part]); });
        std::vector<QPointF> centres;
        for (const std::vector<QPointF>& part : found)
            centres.insert(centres.end(), part.begin(), part.end());
        const QPointF origin(cleanup_.area.left() + outlineOffset_.x(),
                             cleanup_.area.top() + outlineOffset_.y());
        for (QPointF& c : centres)
            c += origin;
        std::sort(centres.begin(), centres.end(), [](QPointF a, QPointF b) {
            return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
        });
        result.centres = std::move(centres);
        return result;
    }

private:
    // The filled markers of a shape that also holds thinner lines (the line joining the markers,
    // error bars): its pieces that an opening by discs wider than the lines keeps, when they are
    // clearly thicker than the discs (where two thin strokes cross, as in an x, a disc may just
    // fit) and what the opening takes holds a line at least as long as they are wide (a
    // triangle's corners are no line). None when the shape is no such thing.
    std::vector<Blob> thickPieces(const InkGrid& grid) const {
        const double radius = openingRadius(grid);
        const std::vector<char> kept = thickParts(grid, radius);
        std::vector<Blob> pieces = piecesOf(grid, kept);
        const std::vector<int> depth = inkDepth(grid);
        const auto cell = [&](int x, int y) {
            return std::size_t(y - grid.top) * std::size_t(grid.width) + std::size_t(x - grid.left);
        };
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [&](const Blob& piece) {
                                        int deepest = 0;
                                        piece.grid.forEach([&](int x, int y, float) {
                                            if (grid.holds(x, y))
                                                deepest = std::max(deepest, depth[cell(x, y)]);
                                        });
                                        return deepest < 3 * (radius + 1.5);
                                    }),
                     pieces.end());
        if (pieces.empty()) return {};
        int largest = 0;
        for (const Blob& piece : pieces)
            largest = std::max(largest, piece.size());
        // What the opening took, but for the edge of what it kept.
        std::vector<char> taken(kept.size(), 0);
        for (int y = grid.top; y < grid.top + grid.height; ++y)
            for (int x = grid.left; x < grid.left + grid.width; ++x) {
                if (grid.ref(x, y) < kStrong) continue;
                bool nearKept = false;
                for (int dy = -1; dy <= 1 && !nearKept; ++dy)
                    for (int dx = -1; dx <= 1 && !nearKept; ++dx)
                        nearKept = grid.holds(x + dx, y + dy) && kept[cell(x + dx, y + dy)];
                taken[cell(x, y)] = !nearKept;
            }
        int longest = 0;
        for (const Blob& line : piecesOf(grid, taken))
            longest = std::max(longest, line.size());
        if (longest < 0.8 * largest) return {};
        return pieces;
    }

    // A connected shape of curve pixels: its box (area offsets), its runs and its ink.
    struct Shape {
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        double ink = 0;
        double colourInk = 0; // of pixels taken for the curve's by their colour
        float peak = 0;       // the coverage of its most covered pixel
        std::vector<std::size_t> runs;
        int size() const { return std::max(maxX - minX + 1, maxY - minY + 1); }
    };

    // A marker holds pixels of the curve colour, not only pixels dark enough to be a thin line
    // of it washed out (text, other series of a similar hue); or, small or thin and through
    // JPEG, its colour blurred into the paper around it: a weak hue, the curve's in proportion
    // to its ink over its box and a pixel around.
    bool showsCurveColour(const Shape& s) const {
        // Nearly all of its ink of the curve's colour: the curve's (most markers).
        if (s.colourInk >= 0.8 * s.ink) return true;
        const auto& runs = labelled_.runs();
        // The hue of its most covered pixels (its anti-aliased rim is paler whatever its
        // colour; thin strokes are nowhere fully covered): clearly turned from the curve's (a
        // neighbouring colour of the palette, JPEG bringing some of its pixels near the
        // curve's), or full without the curve's colour, it is another colour.
        const float core = std::min(kCovered, 0.8f * s.peak);
        std::vector<Colour> inside;
        double strength = 0;
        for (std::size_t r : s.runs)
            for (int x = runs[r].a; x <= runs[r].b; ++x) {
                if (weights_[runWeights_[r] + std::size_t(x - runs[r].a)] < core) continue;
                inside.push_back(
                    raster_.pixel(cleanup_.area.left() + x, cleanup_.area.top() + runs[r].y));
                strength += rule_.thinLineInk().hueStrength(inside.back());
            }
        if (rule_.thinLineInk().hueTurnsAway(inside.data(), int(inside.size()))) return false;
        if (s.colourInk >= 0.4 * s.ink) return true;
        const double count = double(inside.size());
        if (count > 0 && strength >= 0.75 * count) return false;
        const QRect box =
            QRect(QPoint(s.minX - 1, s.minY - 1), QPoint(s.maxX + 1, s.maxY + 1))
                .intersected(QRect(0, 0, cleanup_.area.width(), cleanup_.area.height()));
        if (box.width() * box.height() > 64 * 64) return false;
        std::vector<Colour> colours;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                colours.push_back(raster_.pixel(cleanup_.area.left() + x, cleanup_.area.top() + y));
        return rule_.thinLineInk().hueAgrees(colours.data(), int(colours.size()), float(s.ink));
    }

    // The weight of a pixel's colour: the share of the pixel the curve covers. Where the curve
    // is much darker than the paper, its luma tells that best (JPEG keeps luma sharp and blurs
    // colour). `byColour`: whether the colour, not only the darkness, made the pixel the
    // curve's. `otherHue`: taken for the curve's by its darkness alone, but holding a clear hue
    // of its own turned from the curve's (another series' marker of a darker neighbouring
    // colour touching this one): no ink of the marker, though its shape is judged with it. (A
    // chart holds few colours: each one's weight is kept in a direct-mapped table.)
    struct Weight {
        float weight = 0;
        bool byColour = true, otherHue = false;
    };
    static const Weight& weightOf(const InkRule& rule, ColourTable<Weight, 14>& table, Colour c) {
        static const Weight whole{1.0f, true, false};
        if (!rule.distanceMode()) return whole;
        return table.get(c, [&rule](Colour d) {
            const std::optional<InkRule::Ink> in = rule.ink(d);
            if (!in) return Weight{0.0f, true, false};
            const ThinLineInk& thin = rule.thinLineInk();
            return Weight{thin.known() ? std::clamp(thin.coverage(d), 0.05f, 1.0f)
                                       : std::min(in->weight, 1.0f),
                          !in->washedOut, in->washedOut && thin.hueTurnsAway(&d, 1)};
        });
    }

    std::vector<std::pair<int, double>> shapeSizes() const {
        std::vector<std::pair<int, double>> sizes;
        for (const Shape& shape : shapes_)
            sizes.emplace_back(shape.size(), shape.ink);
        return sizes;
    }

    // The size holding the most ink (a size and its neighbours, as anti-aliasing and position
    // make a pixel of difference): scatter plots are mostly single markers, and specks and the
    // stubs of lines left out hold little ink. No shape counts more than a few typical ones.
    static int typicalSize(const std::vector<std::pair<int, double>>& sizesAndInk) {
        std::vector<double> inks;
        for (const auto& [size, ink] : sizesAndInk)
            if (size >= 3) inks.push_back(ink);
        if (inks.empty()) return 0;
        std::nth_element(inks.begin(), inks.begin() + std::ptrdiff_t(inks.size() / 2), inks.end());
        const double cap = 4 * inks[inks.size() / 2];
        std::map<int, double> votes;
        for (const auto& [size, ink] : sizesAndInk)
            if (size >= 3) votes[size] += std::min(ink, cap);
        int best = 0;
        double most = 0;
        for (const auto& [size, vote] : votes) {
            const auto near = [&](int d) {
                const auto it = votes.find(size + d);
                return it == votes.end() ? 0.0 : it->second;
            };
            const double all = vote + near(-1) + near(1);
            if (all > most) {
                best = size;
                most = all;
            }
        }
        return best;
    }

    // Copies a shape's weights into a grid (the part of the shape the grid covers; pixels of
    // another colour's hue weigh nothing).
    void fill(InkGrid& grid, const Shape& shape) const {
        const auto& runs = labelled_.runs();
        // A shape's runs come row after row.
        const auto first = std::lower_bound(shape.runs.begin(), shape.runs.end(), grid.top,
                                            [&](std::size_t r, int y) { return runs[r].y < y; });
        for (auto it = first; it != shape.runs.end() && runs[*it].y < grid.top + grid.height;
             ++it) {
            const ShapeRuns::Run& run = runs[*it];
            const int a = std::max(run.a, grid.left),
                      b = std::min(run.b, grid.left + grid.width - 1);
            for (int x = a; x <= b; ++x) {
                const std::size_t k = runWeights_[*it] + std::size_t(x - run.a);
                grid.ref(x, run.y) = otherHue_[k] ? 0.0f : weights_[k];
            }
        }
        addFaintEdge(grid);
    }

    // The faintest anti-aliased edge of a marker is too pale to be told from the paper by its
    // colour alone; next to the marker's ink, a pixel darkened towards the curve colour is that
    // edge (left out, it would pull the centre away from its side).
    void addFaintEdge(InkGrid& grid) const {
        if (!rule_.distanceMode() || !rule_.thinLineInk().known()) return;
        // The cells next to ink (eight neighbours): the inked cells spread a cell across, then
        // a cell down.
        const int w = grid.width, h = grid.height;
        // (Kept from grid to grid: a chart holds thousands of markers.)
        thread_local std::vector<char> across, near;
        across.assign(grid.weights.size(), 0);
        near.assign(grid.weights.size(), 0);
        for (int j = 0; j < h; ++j) {
            const float* row = &grid.weights[std::size_t(j) * std::size_t(w)];
            char* out = &across[std::size_t(j) * std::size_t(w)];
            for (int i = 0; i < w; ++i)
                out[i] = row[i] > 0 || (i > 0 && row[i - 1] > 0) || (i + 1 < w && row[i + 1] > 0);
        }
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const std::size_t k = std::size_t(j) * std::size_t(w) + std::size_t(i);
                near[k] = across[k] || (j > 0 && across[k - std::size_t(w)]) ||
                          (j + 1 < h && across[k + std::size_t(w)]);
            }
        const QRect inside(0, 0, cleanup_.area.width(), cleanup_.area.height());
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const std::size_t k = std::size_t(j) * std::size_t(w) + std::size_t(i);
                const int x = grid.left + i, y = grid.top + j;
                if (!near[k] || grid.weights[k] > 0 || !inside.contains(x, y)) continue;
                grid.weights[k] =
                    faintCover(raster_.row(cleanup_.area.top() + y)[cleanup_.area.left() + x]);
            }
    }

    // The coverage of a pixel beside a marker taken for its faint edge: darkened towards the
    // curve colour, less than half. Kept for each colour met, a table for each thread.
    float faintCover(Colour c) const {
        return colourTable<struct FaintCovers, float>().get(c, [this](Colour d) {
            const float cover = rule_.thinLineInk().coverage(d);
            return cover > 0 && cover < kStrong && rule_.thinLineInk().hueAllows(d, cover) ? cover
                                                                                           : 0.0f;
        });
    }

    // Calls `f(grid, keep)` for windows covering a shape: the shape with a pixel around it, or
    // for a large shape tiles with a margin of `margin` pixels around them, so that what lies
    // within a tile is judged with what lies around it.
    template <typename F> void forWindows(const Shape& shape, int margin, F f) const {
        if (shape.maxX - shape.minX < kTile && shape.maxY - shape.minY < kTile) margin = 1;
        for (int top = shape.minY; top <= shape.maxY; top += kTile)
            for (int left = shape.minX; left <= shape.maxX; left += kTile) {
                const QRect keep(left, top, std::min(kTile, shape.maxX - left + 1),
                                 std::min(kTile, shape.maxY - top + 1));
                const QRect window = keep.adjusted(-margin, -margin, margin, margin);
                InkGrid grid(window.left(), window.top(), window.width(), window.height());
                fill(grid, shape);
                f(grid, keep);
            }
    }

    // How many threads share the work on this many shapes or blobs.
    static std::size_t threadsFor(std::size_t count) {
        return count < kThreadedBlobs ? 1 : workerThreads();
    }

    // Whether a blob is about one marker's size.
    static bool oneMarkerSize(const Blob& blob, int size) {
        return blob.size() >= 0.7 * size && blob.size() <= 1.3 * size + 1;
    }

    bool isSingle(const Blob& blob, int size) const {
        return oneMarkerSize(blob, size) && blob.ink <= 1.3 * singleInk_;
    }

    // The blobs of about one marker's size and ink (the median ink of those of its size).
    std::vector<std::size_t> singlesOf(const std::vector<Blob>& blobs, int size) {
        std::vector<std::size_t> sized;
        std::vector<double> inks;
        for (std::size_t i = 0; i < blobs.size(); ++i)
            if (oneMarkerSize(blobs[i], size)) {
                sized.push_back(i);
                inks.push_back(blobs[i].ink);
            }
        if (sized.empty()) return {};
        std::nth_element(inks.begin(), inks.begin() + std::ptrdiff_t(inks.size() / 2), inks.end());
        singleInk_ = inks[inks.size() / 2];
        std::vector<std::size_t> singles;
        for (std::size_t i : sized)
            if (blobs[i].ink >= 0.7 * singleInk_ && blobs[i].ink <= 1.3 * singleInk_)
                singles.push_back(i);
        return singles;
    }

    // The average of single markers, each set on the pixel of its centre of ink (markers drawn
    // at the same place within their pixels, as renderers that round positions draw them, give
    // a sharp template); where in that pixel the centre lies, on average; the shift from the
    // centre of ink to the centre of the outline, on average (none for a symmetric marker, a
    // sixth of the height for a triangle).
    void buildTemplate(const std::vector<Blob>& blobs, std::vector<std::size_t> singles) {
        int reach = 0;
        for (std::size_t i : singles)
            reach = std::max(reach, blobs[i].size());
        const int r = reach / 2 + 2;
        const auto average = [&](const std::vector<std::size_t>& chosen) {
            template_ = InkGrid(-r, -r, 2 * r + 1, 2 * r + 1);
            outlineOffset_ = templateCentre_ = QPointF();
            const std::size_t count = std::min<std::size_t>(chosen.size(), kTemplateSamples);
            for (std::size_t k = 0; k < count; ++k) {
                const Blob& blob = blobs[chosen[k * chosen.size() / count]];
                const QPointF c = blob.centroid();
                const int cx = pixelOf(c.x()), cy = pixelOf(c.y());
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        template_.ref(dx, dy) += blob.grid.at(cx + dx, cy + dy) / float(count);
                templateCentre_ += (c - QPointF(cx, cy)) / double(count);
                outlineOffset_ += (blob.outlineCentre() - c) / double(count);
            }
            countTemplateCells();
        };
        average(singles);
        softTemplate_ = softened(template_);
        // Blobs unlike the average (letters, pieces of other things) leave it.
        std::vector<std::size_t> sampled, alike;
        const std::size_t count = std::min<std::size_t>(singles.size(), kTemplateSamples);
        for (std::size_t k = 0; k < count; ++k)
            sampled.push_back(singles[k * singles.size() / count]);
        for (std::size_t i : sampled)
            if (likeness(blobs[i].grid, blobs[i].centroid()) >= kMinLikeness) alike.push_back(i);
        if (!alike.empty() && alike.size() < sampled.size()) {
            average(alike);
            softTemplate_ = softened(template_);
        }
        setSlopes(r);
        templateSpread_ = {0, 0, 0};
        for (std::size_t i : alike.empty() ? sampled : alike) {
            const Blob& blob = blobs[i];
            const double n = double(alike.empty() ? sampled.size() : alike.size());
            templateSpread_[0] += blob.spreadX / n;
            templateSpread_[1] += blob.spreadY / n;
            templateSpread_[2] += blob.spreadXY / n;
        }
        dropSymmetricOffset(r);
    }

    // The template's cells holding ink and the sum of their squares.
    void countTemplateCells() {
        templateSquares_ = 0;
        templateCells_.clear();
        template_.forEach([&](int x, int y, float w) {
            if (w <= 0) return;
            templateSquares_ += double(w) * w;
            templateCells_.push_back({x, y, w});
        });
    }

    // The template's slopes across and down (central differences), for settling, and its
    // padded copy.
    void setSlopes(int r) {
        paddedTemplate_ = InkGrid(-r - kSlopePad, -r - kSlopePad, 2 * r + 1 + 2 * kSlopePad,
                                  2 * r + 1 + 2 * kSlopePad);
        template_.forEach([&](int x, int y, float w) { paddedTemplate_.ref(x, y) = w; });
        // (Cells of zeros around, so that settle() reads them without bounds checks.)
        slopeX_ = slopeY_ = InkGrid(-r - kSlopePad, -r - kSlopePad, 2 * r + 1 + 2 * kSlopePad,
                                    2 * r + 1 + 2 * kSlopePad);
        for (int y = -r - 1; y <= r + 1; ++y)
            for (int x = -r - 1; x <= r + 1; ++x) {
                slopeX_.ref(x, y) = (template_.at(x + 1, y) - template_.at(x - 1, y)) / 2;
                slopeY_.ref(x, y) = (template_.at(x, y + 1) - template_.at(x, y - 1)) / 2;
            }
    }

    // No shift from the centre of ink to the outline's for a marker drawn symmetric about its
    // centre of ink.
    void dropSymmetricOffset(int r) {
        // A marker that is its own mirror image across (down) has its centre of ink at the
        // centre of its outline; measured outlines would only add their error.
        const auto mirrored = [&](bool across) {
            double differ = 0, all = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const double t = template_.ref(dx, dy);
                    const double mx = across ? 2 * templateCentre_.x() - dx : dx;
                    const double my = across ? dy : 2 * templateCentre_.y() - dy;
                    differ += std::abs(t - template_.sample(mx, my));
                    all += t;
                }
            return all > 0 && differ < kMirrorDifference * all;
        };
        const bool across = mirrored(true), down = mirrored(false);
        if (across) outlineOffset_.setX(0);
        if (down) outlineOffset_.setY(0);
        // A marker its own mirror image one way only, whose ink spreads alike in every
        // direction (its spreads across and down equal, none along a diagonal), is drawn
        // around its centre of ink: a triangle of equal sides, a pentagon, a five-pointed star
        // are drawn around the centre of their circle, not the middle of their box. (A
        // triangle as high as wide, drawn around the middle of its box, spreads a seventh more
        // down than across.)
        const double spread = templateSpread_[0] + templateSpread_[1];
        if (across != down && spread > 0 &&
            std::abs(templateSpread_[0] - templateSpread_[1]) <= kEvenSpread * spread &&
            std::abs(templateSpread_[2]) <= kEvenSpread * spread)
            outlineOffset_ = QPointF();
    }

    // Whether the template is drawn with strokes only (a hollow marker, +, x, *): nowhere
    // deeper inside its ink than a fifth of its size (a filled marker's middle lies a third of
    // its size or more from its edge).
    bool thinStrokesOnly(int size) const {
        const std::vector<int> depth = inkDepth(template_);
        const int deepest = depth.empty() ? 0 : *std::max_element(depth.begin(), depth.end());
        return deepest < 3 * 0.2 * size; // (depths in thirds of a pixel)
    }

    // The centre of a single marker, as the centres of ink the template fits give them.
    QPointF singleCentre(const Blob& blob) const { return blob.centroid(); }

    // The centre of a marker that may lie partly under ink of another colour (another series'
    // marker, a line drawn over it): its centre of ink, without the hidden part, lies off its
    // centre, so the template is moved onto the ink that shows, the hidden pixels telling
    // nothing.
    QPointF partlyHiddenCentre(const Blob& blob) const {
        const InkGrid ink = withRoom(blob.grid);
        const std::optional<InkGrid> hidden = hiddenIn(ink);
        if (!hidden) return blob.centroid();
        std::vector<QPointF> centre{blob.centroid()};
        settle(ink, centre, &*hidden);
        return centre.front();
    }

    // A grid of ink with room for the template around it (coverage over 1 counted as 1).
    InkGrid withRoom(const InkGrid& original) const {
        const int r = template_.width / 2;
        InkGrid ink(original.left - r - 2, original.top - r - 2, original.width + 2 * r + 4,
                    original.height + 2 * r + 4);
        original.forEach([&](int x, int y, float w) { ink.ref(x, y) = std::min(w, 1.0f); });
        return ink;
    }

    // The cells of a grid of ink that ink of another colour covers (1), if there are a few.
    std::optional<InkGrid> hiddenIn(const InkGrid& ink) const {
        InkGrid hidden(ink.left, ink.top, ink.width, ink.height);
        const QRect inside(0, 0, cleanup_.area.width(), cleanup_.area.height());
        int count = 0;
        for (int y = ink.top; y < ink.top + ink.height; ++y)
            for (int x = ink.left; x < ink.left + ink.width; ++x)
                if (ink.ref(x, y) < kStrong && inside.contains(x, y) &&
                    (onStroke(x, y) ||
                     foreign(raster_.row(cleanup_.area.top() + y)[cleanup_.area.left() + x]))) {
                    hidden.ref(x, y) = 1;
                    ++count;
                }
        if (count < kLeastHidden) return std::nullopt;
        return hidden;
    }

    // Whether a pixel (area offsets) lies on a line through the markers (when guided).
    bool onStroke(int x, int y) const {
        return guide_ && guide_->strokes.test(cleanup_.area.left() + x, cleanup_.area.top() + y);
    }

    // The weight of the ink at a pixel (area offsets), 0 off the ink or on a line left out.
    float inkAt(int x, int y, ColourTable<Weight, 14>& table) const {
        const int ix = cleanup_.area.left() + x, iy = cleanup_.area.top() + y;
        if (!cleanup_.ink.test(ix, iy) || cleanup_.lines.test(ix, iy)) return 0;
        const Weight& w = weightOf(rule_, table, raster_.row(iy)[ix]);
        return w.otherHue ? 0.0f : w.weight;
    }

    // The template of markers on lines, from all the ink around their rough centres: each
    // cell the median of what the markers show there (a cell on a line tells nothing), made
    // three times: first over twice the rough size (the lines may have taken whole strokes of
    // the markers found roughly), then at the size it shows, each marker set where the one
    // before fits what shows of it. Gives the markers' size.
    int templateAt(const std::vector<QPointF>& rough, int roughSize) {
        int r = roughSize + 2, size = roughSize;
        ColourTable<Weight, 14> table;
        std::vector<QPointF> centres(
            rough.begin(),
            rough.begin() + std::ptrdiff_t(std::min<std::size_t>(rough.size(), kTemplateSamples)));
        for (int pass = 0; pass < 3; ++pass) {
            template_ = InkGrid(-r, -r, 2 * r + 1, 2 * r + 1);
            std::vector<float> values;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    values.clear();
                    for (const QPointF& c : centres) {
                        const int x = pixelOf(c.x()) + dx, y = pixelOf(c.y()) + dy;
                        if (!onStroke(x, y)) values.push_back(std::min(inkAt(x, y, table), 1.0f));
                    }
                    if (values.empty()) continue;
                    std::nth_element(values.begin(),
                                     values.begin() + std::ptrdiff_t(values.size() / 2),
                                     values.end());
                    template_.ref(dx, dy) = values[values.size() / 2];
                }
            finishTemplate(r);
            if (pass == 2 || templateSquares_ <= 0) break;
            for (QPointF& c : centres) {
                // The centre of ink of the template, set on the marker's pixel.
                const QPointF start(pixelOf(c.x()) + templateCentre_.x(),
                                    pixelOf(c.y()) + templateCentre_.y());
                InkGrid ink(pixelOf(c.x()) - 2 * r, pixelOf(c.y()) - 2 * r, 4 * r + 1, 4 * r + 1);
                for (int y = ink.top; y < ink.top + ink.height; ++y)
                    for (int x = ink.left; x < ink.left + ink.width; ++x)
                        ink.ref(x, y) = std::min(inkAt(x, y, table), 1.0f);
                const std::optional<InkGrid> hidden = hiddenIn(ink);
                std::vector<QPointF> one{start};
                settle(ink, one, hidden ? &*hidden : nullptr);
                c = one.front();
            }
            if (pass == 0) {
                size = outlineSize_;
                r = size / 2 + 2;
            }
        }
        return size;
    }

    // The template's sums, cells, softened copy and slopes; its centre of ink; the single
    // marker's ink and spread taken from it; its outline's centre where it is no mirror image.
    void finishTemplate(int r) {
        countTemplateCells();
        double ink = 0, sx = 0, sy = 0;
        int left = r, right = -r, top = r, bottom = -r;
        for (const TemplateCell& cell : templateCells_) {
            ink += cell.weight;
            sx += cell.weight * cell.dx;
            sy += cell.weight * cell.dy;
            if (cell.weight < 0.5f) continue;
            left = std::min(left, cell.dx);
            right = std::max(right, cell.dx);
            top = std::min(top, cell.dy);
            bottom = std::max(bottom, cell.dy);
        }
        if (ink <= 0) return;
        singleInk_ = ink;
        outlineSize_ = left <= right ? std::max(right - left, bottom - top) + 1 : 0;
        templateCentre_ = QPointF(sx / ink, sy / ink);
        templateSpread_ = {0, 0, 0};
        for (const TemplateCell& cell : templateCells_) {
            const double dx = cell.dx - templateCentre_.x(), dy = cell.dy - templateCentre_.y();
            templateSpread_[0] += cell.weight * dx * dx / ink;
            templateSpread_[1] += cell.weight * dy * dy / ink;
            templateSpread_[2] += cell.weight * dx * dy / ink;
        }
        outlineOffset_ = left <= right
                             ? QPointF((left + right) / 2.0, (top + bottom) / 2.0) - templateCentre_
                             : QPointF();
        softTemplate_ = softened(template_);
        setSlopes(r);
        dropSymmetricOffset(r);
    }

    // Whether a colour is ink of another colour that hides the curve's. Kept for each colour
    // met, a table for each thread.
    bool foreign(Colour c) const {
        return colourTable<struct ForeignInk, char>().get(
            c, [this](Colour d) { return char(rule_.foreign(d)); });
    }

    // What this finder works out for each colour met (of the kind `Kind`), a table for each
    // thread (the threads share none). A finder begins its own: the tables are told apart by
    // the finder's number, not its address, which a later finder (another curve colour) may
    // take.
    template <typename Kind, typename T> ColourTable<T, 14>& colourTable() const {
        thread_local ColourTable<T, 14> table;
        thread_local std::uint64_t owner = 0;
        if (owner != serial_) {
            table = ColourTable<T, 14>();
            owner = serial_;
        }
        return table;
    }

    // Whether a blob holds about a single marker's ink, spread about its centre as theirs is
    // (then it is one of them without a closer look).
    bool spreadsLikeTemplate(const Blob& blob) const {
        const double scale = kSpreadLikeness * (templateSpread_[0] + templateSpread_[1]) / 2;
        return std::abs(blob.ink - singleInk_) <= kSpreadLikeness * singleInk_ &&
               std::abs(blob.spreadX - templateSpread_[0]) <= scale &&
               std::abs(blob.spreadY - templateSpread_[1]) <= scale &&
               std::abs(blob.spreadXY - templateSpread_[2]) <= scale;
    }

    // Shared ink over all ink of a blob and the template set on its centre of ink, both
    // softened by a pixel (a stroke drawn a pixel wider or narrower, or a pixel off, is still
    // the same marker).
    double likeness(const InkGrid& grid, QPointF centre) const {
        const int cx = pixelOf(centre.x() - templateCentre_.x()),
                  cy = pixelOf(centre.y() - templateCentre_.y());
        const InkGrid ink = softened(grid);
        const int r = softTemplate_.width / 2;
        double shared = 0, all = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const double t = softTemplate_.ref(dx, dy), g = ink.at(cx + dx, cy + dy);
                shared += std::min(t, g);
                all += std::max(t, g);
            }
        // Ink beyond the template's reach counts against it too.
        ink.forEach([&](int x, int y, float w) {
            if (std::abs(x - cx) > r || std::abs(y - cy) > r) all += w;
        });
        return all > 0 ? shared / all : 0;
    }

    // The markers of ink larger than one. The template is set where it fits best, one place at
    // a time, each taken out of the ink before the next is sought; then the markers are moved
    // until the picture they make together (where they overlap, the pixel is covered once) is
    // closest to the ink, and markers are added where ink is left unexplained, while that makes
    // the picture closer by a good part of a marker. Centres within `keep` are given.
    void fitTemplate(const InkGrid& original, const QRect& keep, std::vector<QPointF>& out) const {
        const InkGrid ink = withRoom(original);
        // Markers on lines are sought in their ink off the lines (a line alone fits no marker),
        // and no more are added where the lines leave ink unexplained.
        InkGrid offLines;
        if (guide_) {
            offLines = ink;
            offLines.forEach([&](int x, int y, float) {
                if (guide_->cut.test(cleanup_.area.left() + x, cleanup_.area.top() + y))
                    offLines.ref(x, y) = 0;
            });
        }
        std::vector<QPointF> found =
            bestPlaces(guide_ ? offLines : ink, guide_ ? kMinMatchOffLines : kMinMatch, {});
        if (found.empty()) return;
        const std::optional<InkGrid> hiddenCells = hiddenIn(ink);
        const InkGrid* hidden = hiddenCells ? &*hiddenCells : nullptr;
        settle(ink, found, hidden);
        if (guide_) {
            for (const QPointF& c : found)
                if (keep.contains(QPoint(Round(c.x()), Round(c.y())))) out.push_back(c);
            return;
        }
        // Markers hidden in the ink the others leave unexplained: one more where the ink left
        // holds a marker's, or else one marker taken for two drawn a pixel or two apart (the
        // ink left then lies on both sides of it, too little for a marker of its own).
        for (int added = 0; added < int(found.size()) + 2; ++added) {
            InkGrid left = ink;
            const InkGrid covered = picture(found, QRect(ink.left, ink.top, ink.width, ink.height));
            double unexplained = 0;
            for (std::size_t i = 0; i < left.weights.size(); ++i) {
                left.weights[i] =
                    std::max(0.0f, left.weights[i] - std::min(covered.weights[i], 1.0f));
                unexplained += left.weights[i];
            }
            // Another marker could bring the picture no closer than the ink left over.
            if (unexplained < kMinGain * singleInk_) break;
            std::optional<std::vector<QPointF>> better = withOneMore(ink, left, found, hidden);
            if (!better) better = withOneSplit(ink, left, found, hidden);
            if (!better) break;
            found = std::move(*better);
        }
        for (const QPointF& c : found)
            if (keep.contains(QPoint(Round(c.x()), Round(c.y())))) out.push_back(c);
    }

    // The markers with one more where the ink left unexplained (`left`) holds one, if that
    // brings their picture closer to the ink by a good part of a marker.
    std::optional<std::vector<QPointF>> withOneMore(const InkGrid& ink, const InkGrid& left,
                                                    const std::vector<QPointF>& found,
                                                    const InkGrid* hidden) const {
        const std::vector<QPointF> more =
            bestPlaces(left, 0.1, found, 1, 0.5 * kMinGain * singleInk_);
        if (more.empty()) return std::nullopt;
        // Little ink left where it would be: the others, moved, might explain it.
        double within = 0;
        const QRect reach = reachOf(more.front());
        for (int y = reach.top(); y <= reach.bottom(); ++y)
            for (int x = reach.left(); x <= reach.right(); ++x)
                within += left.at(x, y);
        if (within < 0.5 * kMinGain * singleInk_) return std::nullopt;
        std::vector<QPointF> tried = found;
        tried.push_back(more.front());
        return closerBy(ink, found, std::move(tried), reach, kMinGain, hidden);
    }

    // The markers with the one that leaves the most ink unexplained around it split in two, a
    // pixel to either side along the line that ink lies on, if that (settled) brings their
    // picture closer to the ink by a good part of a marker.
    std::optional<std::vector<QPointF>> withOneSplit(const InkGrid& ink, const InkGrid& left,
                                                     const std::vector<QPointF>& found,
                                                     const InkGrid* hidden) const {
        std::size_t most = 0;
        double mostInk = 0;
        std::array<double, 3> moments{}; // of the ink left around it: xx, yy, xy
        for (std::size_t i = 0; i < found.size(); ++i) {
            const QRect reach = reachOf(found[i]);
            double sum = 0;
            std::array<double, 3> m{};
            for (int y = reach.top(); y <= reach.bottom(); ++y)
                for (int x = reach.left(); x <= reach.right(); ++x) {
                    const double w = left.at(x, y), dx = x - found[i].x(), dy = y - found[i].y();
                    sum += w;
                    m[0] += w * dx * dx;
                    m[1] += w * dy * dy;
                    m[2] += w * dx * dy;
                }
            if (sum > mostInk) {
                mostInk = sum;
                most = i;
                moments = m;
            }
        }
        if (mostInk < kMinGain * singleInk_) return std::nullopt;
        // The direction of the larger spread of that ink.
        const double angle = 0.5 * std::atan2(2 * moments[2], moments[0] - moments[1]);
        const QPointF step(std::cos(angle), std::sin(angle));
        std::vector<QPointF> tried = found;
        tried[most] = found[most] - step;
        tried.push_back(found[most] + step);
        return closerBy(ink, found, std::move(tried), reachOf(found[most]), kMinSplitGain, hidden);
    }

    // `tried`, settled, when its picture is closer to the ink than that of `found` around
    // `reach` by at least `gain` of a marker's ink.
    std::optional<std::vector<QPointF>> closerBy(const InkGrid& ink,
                                                 const std::vector<QPointF>& found,
                                                 std::vector<QPointF> tried, const QRect& reach,
                                                 double gain, const InkGrid* hidden) const {
        const int r = template_.width / 2;
        const QRect around = reach.adjusted(-r, -r, r, r);
        const double before = misfit(ink, found, around);
        settle(ink, tried, hidden);
        if (before - misfit(ink, tried, around) < gain * singleInk_) return std::nullopt;
        return tried;
    }

    // The places, best first, where the template is filled by the ink at least `least`, each
    // taken out of the ink before the next (none within a few pixels of another or of `taken`,
    // none whose window holds less ink than `windowInk`): the centres of ink of the markers
    // there.
    std::vector<QPointF> bestPlaces(InkGrid ink, double least, const std::vector<QPointF>& taken,
                                    std::size_t most = std::size_t(-1),
                                    double windowInk = 0) const {
        const int r = template_.width / 2;
        std::vector<std::pair<std::ptrdiff_t, float>> cells;
        for (const TemplateCell& cell : templateCells_)
            cells.emplace_back(std::ptrdiff_t(cell.dy) * ink.width + cell.dx, cell.weight);
        // (Candidates keep the template inside the grid.)
        const auto score = [&](int px, int py) {
            float s = 0;
            const float* base = &ink.ref(px, py);
            for (const auto& [offset, weight] : cells)
                s += weight * std::min(base[offset], weight);
            return double(s) / templateSquares_;
        };
        // The places whose window holds ink enough to fill the template that much (a hollow
        // marker's middle holds no ink itself).
        const double strongest =
            *std::max_element(template_.weights.begin(), template_.weights.end());
        const double enough =
            std::max(least * templateSquares_ / std::max(strongest, 1e-9), windowInk);
        const int w = ink.width, h = ink.height;
        std::vector<double> sums(std::size_t(w + 1) * std::size_t(h + 1), 0.0);
        const auto sum = [&](int x, int y) -> double& {
            return sums[std::size_t(y) * std::size_t(w + 1) + std::size_t(x)];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sum(x + 1, y + 1) = ink.weights[std::size_t(y) * std::size_t(w) + std::size_t(x)] +
                                    sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
        std::vector<QPoint> candidates;
        for (int y = r; y + r < h; ++y)
            for (int x = r; x + r < w; ++x)
                if (sum(x + r + 1, y + r + 1) - sum(x - r, y + r + 1) - sum(x + r + 1, y - r) +
                        sum(x - r, y - r) >=
                    enough)
                    candidates.emplace_back(ink.left + x, ink.top + y);
        // The best place first. Taking a marker out of the ink only lowers the scores around
        // it, so a score computed before is a bound: a place is taken when its score, computed
        // anew, still leads (otherwise it goes back with that score).
        std::vector<std::pair<double, std::size_t>> queue;
        queue.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            queue.emplace_back(score(candidates[i].x(), candidates[i].y()), i);
        std::make_heap(queue.begin(), queue.end());
        std::vector<char> current(candidates.size(), 1); // whose score is up to date
        std::vector<QPointF> found;
        // (Markers on lines stand apart: no closer than most of a marker.)
        const double closest =
            guide_ ? 0.6 * template_.width : std::max(1.5, 0.15 * template_.width);
        while (found.size() < most && !queue.empty() && queue.front().first >= least) {
            std::pop_heap(queue.begin(), queue.end());
            const auto [bound, best] = queue.back();
            queue.pop_back();
            const int bx = candidates[best].x(), by = candidates[best].y();
            if (!current[best]) {
                current[best] = 1;
                queue.emplace_back(score(bx, by), best);
                std::push_heap(queue.begin(), queue.end());
                continue;
            }
            const QPointF centre(bx + templateCentre_.x(), by + templateCentre_.y());
            bool repeated = false;
            for (const std::vector<QPointF>& list : {std::cref(found), std::cref(taken)})
                for (const QPointF& f : list)
                    repeated |= std::hypot(f.x() - centre.x(), f.y() - centre.y()) < closest;
            if (repeated) continue;
            found.push_back(centre);
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    float& c = ink.ref(bx + dx, by + dy);
                    c = std::max(0.0f, c - template_.ref(dx, dy));
                }
            for (std::size_t i = 0; i < candidates.size(); ++i)
                if (std::abs(candidates[i].x() - bx) <= 2 * r &&
                    std::abs(candidates[i].y() - by) <= 2 * r)
                    current[i] = 0;
        }
        return found;
    }

    // The pixels the template reaches with its centre of ink at a point.
    QRect reachOf(QPointF centre) const {
        const int r = template_.width / 2;
        const int x = int(std::floor(centre.x() - templateCentre_.x())),
                  y = int(std::floor(centre.y() - templateCentre_.y()));
        return QRect(QPoint(x - r, y - r), QPoint(x + r + 1, y + r + 1));
    }

    // Adds the template set at a centre into a grid (the share of each pixel it covers).
    // The template set at a centre: with its origin at a = centre - templateCentre_, pixel x
    // takes the template between its cells x - bx and x - bx + 1, the same share of the second
    // for every pixel (and so down): bilinear weights the same for every pixel.
    struct Placement {
        int bx, by;
        double w00, w10, w01, w11;
    };
    Placement placementAt(QPointF centre) const {
        const double ax = centre.x() - templateCentre_.x(), ay = centre.y() - templateCentre_.y();
        const double fx = std::floor(ax), fy = std::floor(ay);
        const double sx = ax > fx ? 1 - (ax - fx) : 0, sy = ay > fy ? 1 - (ay - fy) : 0;
        return {int(fx) + (ax > fx), int(fy) + (ay > fy), (1 - sx) * (1 - sy),
                sx * (1 - sy),       (1 - sx) * sy,       sx * sy};
    }

    void stamp(InkGrid& grid, QPointF centre) const {
        const auto [bx, by, w00, w10, w01, w11] = placementAt(centre);
        const int r = template_.width / 2;
        const int left = std::max(grid.left, bx - r - 1),
                  right = std::min(grid.left + grid.width - 1, bx + r);
        const int top = std::max(grid.top, by - r - 1),
                  bottom = std::min(grid.top + grid.height - 1, by + r);
        for (int y = top; y <= bottom && left <= right; ++y) {
            // The template's rows y - by and y - by + 1 from column left - bx on (the padded
            // copy: no bounds to check).
            const float* upper = paddedTemplate_.from(left - bx, y - by);
            const float* lower = paddedTemplate_.from(left - bx, y - by + 1);
            float* out = &grid.ref(left, y);
            for (int k = 0; k <= right - left; ++k)
                out[k] += float(w00 * upper[k] + w10 * upper[k + 1] + w01 * lower[k] +
                                w11 * lower[k + 1]);
        }
    }

    // The markers' picture over a rectangle: how much of each pixel they cover together.
    InkGrid picture(const std::vector<QPointF>& centres, const QRect& over) const {
        InkGrid grid(over.left(), over.top(), over.width(), over.height());
        for (const QPointF& c : centres)
            if (reachOf(c).intersects(over)) stamp(grid, c);
        return grid;
    }

    // How far a picture (pixels covered more than once count once) is from the ink: the sum
    // of the differences over its rectangle.
    static double misfit(const InkGrid& ink, const InkGrid& picture) {
        double sum = 0;
        for (int y = picture.top; y < picture.top + picture.height; ++y)
            for (int x = picture.left; x < picture.left + picture.width; ++x)
                sum += std::abs(ink.at(x, y) - std::min(picture.ref(x, y), 1.0f));
        return sum;
    }
    double misfit(const InkGrid& ink, const std::vector<QPointF>& centres,
                  const QRect& over) const {
        return misfit(ink, picture(centres, over));
    }

    // Moves the markers until their picture is closest to the ink (least squares, by Gauss-
    // Newton steps): where a marker lies off its place, the ink differs from the picture along
    // the template's edges, in proportion to the edges' slope and the offset. Each marker moves
    // by its own 2 x 2 system, the others held where they are; a pixel the markers cover
    // together fully tells nothing of where they are, nor does one `hidden` marks (ink of
    // another colour drawn over the marker).
    void settle(const InkGrid& ink, std::vector<QPointF>& centres,
                const InkGrid* hidden = nullptr) const {
        const int r = template_.width / 2;
        const QRect all(ink.left, ink.top, ink.width, ink.height);
        for (int round = 0; round < kSettleRounds; ++round) {
            const InkGrid covered = picture(centres, all);
            double largest = 0;
            for (QPointF& c : centres) {
                const double ax = c.x() - templateCentre_.x(), ay = c.y() - templateCentre_.y();
                const int x0 = int(std::floor(ax)) - r - 1, y0 = int(std::floor(ay)) - r - 1;
                // Pixel x takes the slopes between the template's cells x - cx and x - cx + 1.
                const auto [cx, cy, w00, w10, w01, w11] = placementAt(c);
                double hxx = 0, hxy = 0, hyy = 0, bx = 0, by = 0;
                // The cells within the grids (the others tell nothing).
                const int left = std::max(x0, ink.left),
                          right = std::min(x0 + 2 * r + 3, ink.left + ink.width - 1);
                const int top = std::max(y0, ink.top),
                          bottom = std::min(y0 + 2 * r + 3, ink.top + ink.height - 1);
                for (int y = top; y <= bottom; ++y) {
                    if (left > right) break;
                    const float* pictured = covered.from(left, y);
                    const float* inked = ink.from(left, y);
                    const float* under = hidden ? hidden->from(left, y) : nullptr;
                    // The slope rows y - cy and y - cy + 1 from column left - cx on.
                    const float* x0row = slopeX_.from(left - cx, y - cy);
                    const float* x1row = slopeX_.from(left - cx, y - cy + 1);
                    const float* y0row = slopeY_.from(left - cx, y - cy);
                    const float* y1row = slopeY_.from(left - cx, y - cy + 1);
                    for (int k = 0; k <= right - left; ++k) {
                        if (pictured[k] >= 1.0f || (under && under[k] > 0)) continue;
                        // The template's slope here; moving the marker by d changes its
                        // picture by -slope . d.
                        const double gx = w00 * x0row[k] + w10 * x0row[k + 1] + w01 * x1row[k] +
                                          w11 * x1row[k + 1];
                        const double gy = w00 * y0row[k] + w10 * y0row[k + 1] + w01 * y1row[k] +
                                          w11 * y1row[k + 1];
                        if (gx == 0 && gy == 0) continue;
                        const double residual = inked[k] - pictured[k];
                        hxx += gx * gx;
                        hxy += gx * gy;
                        hyy += gy * gy;
                        bx -= gx * residual;
                        by -= gy * residual;
                    }
                }
                const double det = hxx * hyy - hxy * hxy;
                if (det <= 1e-9 * (hxx + hyy) * (hxx + hyy) || det <= 0) continue;
                double dx = (hyy * bx - hxy * by) / det, dy = (hxx * by - hxy * bx) / det;
                const double length = std::hypot(dx, dy);
                if (length > kLargestStep) {
                    dx *= kLargestStep / length;
                    dy *= kLargestStep / length;
                }
                c += QPointF(dx, dy);
                largest = std::max(largest, std::hypot(dx, dy));
            }
            if (largest < kSettled) break;
        }
    }

    // This finder's number, one more than the finder before.
    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> count{0};
        return ++count;
    }
    const std::uint64_t serial_ = nextSerial();
    const Raster& raster_;
    const InkRule& rule_;
    const ChartCleanup& cleanup_;
    ShapeRuns labelled_;
    std::vector<float> weights_;          // the weight of each pixel of each run
    std::vector<char> otherHue_;          // whether the pixel holds another colour's hue
    std::vector<std::size_t> runWeights_; // where each run's weights start
    std::vector<Shape> shapes_;           // shapes holding a strong pixel
    double singleInk_ = 1;
    bool onStrokes_ = false;
    const MarkerGuide* guide_ = nullptr;
    int outlineSize_ = 0; // of the template, where it covers half a pixel at least
    InkGrid template_;
    InkGrid softTemplate_;    // the template softened as likeness() compares
    InkGrid slopeX_, slopeY_; // the template's slopes
    InkGrid paddedTemplate_;  // the template with cells of zeros around
    double templateSquares_ = 0;
    // The template's cells holding ink.
    struct TemplateCell {
        int dx, dy;
        float weight;
    };
    std::vector<TemplateCell> templateCells_;
    QPointF templateCentre_;                 // the centre of ink of the template
    std::array<double, 3> templateSpread_{}; // the single markers' spreads, on average
    QPointF outlineOffset_;
};

// Whether a marker has a word of dark text right beside it, centred on its row: the sample of
// a legend, not a point. The letters (pieces of dark grey ink of about a letter's size, not of
// the curve's colour) start within a few marker widths of it and stand in a line.
bool besideText(const Raster& raster, const InkRule& rule, QPointF centre, double size) {
    const std::optional<Colour> paper = rule.paper();
    if (!paper || size < 3) return false;
    const float darkest = lumaOf(*paper) - 100;
    const ThinLineInk& thin = rule.thinLineInk();
    const int x0 = std::max(0, int(centre.x() + 0.6 * size)),
              x1 = std::min(raster.width() - 1, int(centre.x() + 6 * size));
    const int y0 = std::max(0, int(centre.y() - 1.3 * size)),
              y1 = std::min(raster.height() - 1, int(centre.y() + 1.3 * size));
    if (x1 <= x0 || y1 <= y0) return false;
    // Text centred on the marker's row crosses its middle rows: most markers have no dark
    // pixel on three of them, and are done with at once. (Luma in integers: 77, 150 and 29 of
    // 256.)
    const int darkestSum = int(darkest * 256);
    const auto darkGrey = [darkestSum](Colour c) {
        const int r = redOf(c), g = greenOf(c), b = blueOf(c);
        if (77 * r + 150 * g + 29 * b > darkestSum) return false;
        return std::max({r, g, b}) - std::min({r, g, b}) <= 72;
    };
    bool any = false;
    for (const double at : {-0.25, 0.0, 0.25}) {
        const int y = Round(centre.y() + at * size);
        if (y < y0 || y > y1) continue;
        const Colour* row = raster.row(y);
        for (int x = x0; x <= x1 && !any; ++x)
            any = darkGrey(row[x]);
        if (any) break;
    }
    if (!any) return false;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<char> dark(std::size_t(w) * std::size_t(h), 0);
    for (int y = y0; y <= y1; ++y) {
        const Colour* row = raster.row(y);
        for (int x = x0; x <= x1; ++x) {
            const Colour c = row[x];
            if (!darkGrey(c)) continue;
            // (Dark grey counts as a washed-out thin line of the curve; it is not its colour.)
            const std::optional<InkRule::Ink> in = rule.ink(c);
            dark[std::size_t(y - y0) * std::size_t(w) + std::size_t(x - x0)] = !in || in->washedOut;
        }
    }
    // The pieces of dark ink, each flooded once; the letters among them.
    struct Letter {
        int left, right, top, bottom;
    };
    std::vector<Letter> letters;
    std::vector<std::pair<int, int>> stack;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            char& seed = dark[std::size_t(j) * std::size_t(w) + std::size_t(i)];
            if (seed != 1) continue;
            seed = 2;
            Letter box{i, i, j, j};
            stack.emplace_back(i, j);
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y),
                       std::max(box.bottom, y)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        char& next = dark[std::size_t(ny) * std::size_t(w) + std::size_t(nx)];
                        if (next != 1) continue;
                        next = 2;
                        stack.emplace_back(nx, ny);
                    }
            }
            const int height = box.bottom - box.top + 1, width = box.right - box.left + 1;
            const double middle = y0 + (box.top + box.bottom) / 2.0;
            if (box.top == 0 || box.bottom == h - 1 || height < 0.35 * size ||
                height > 2.2 * size || width > 2.2 * size ||
                std::abs(middle - centre.y()) > 0.6 * size)
                continue;
            // Thin strokes of the curve's colour lose their colour through JPEG: what still
            // holds the curve's hue for its darkness is the curve's, not text.
            if (thin.known()) {
                std::vector<Colour> colours;
                float ink = 0;
                for (int y = std::max(0, y0 + box.top - 1);
                     y <= std::min(raster.height() - 1, y0 + box.bottom + 1); ++y)
                    for (int x = std::max(0, x0 + box.left - 1);
                         x <= std::min(raster.width() - 1, x0 + box.right + 1); ++x) {
                        colours.push_back(raster.pixel(x, y));
                        ink += std::min(thin.coverage(colours.back()), 1.0f);
                    }
                if (thin.hueAgrees(colours.data(), int(colours.size()), ink)) continue;
            }
            letters.push_back(box);
        }
    if (letters.size() < 2) return false;
    std::sort(letters.begin(), letters.end(),
              [](const Letter& a, const Letter& b) { return a.left < b.left; });
    if (x0 + letters.front().left > centre.x() + 4 * size) return false;
    // The first letters in a line: each close after the one before.
    int inLine = 1;
    for (std::size_t k = 1; k < letters.size() && inLine < 2; ++k) {
        const Letter& before = letters[k - 1];
        if (letters[k].left - before.right <= before.bottom - before.top + 2) ++inLine;
    }
    return inLine >= 2;
}

MarkerResult markersIn(const Raster& raster, const InkRule& rule, const QRect& area, int size);

// The ink pixels (not already lines) on a straight stroke at least `length` pixels long in some
// direction: the lines joining markers, error bars. Each pixel is walked from both ways along
// 32 directions, a pixel beside the way counting as on it (strokes a pixel or two wide at any
// angle); most ways end within a step or two.
BitPlane longStrokes(const ChartCleanup& cleanup, int length) {
    const BitPlane& ink = cleanup.ink;
    BitPlane strokes(ink.left(), ink.top(), ink.width(), ink.height());
    const auto inked = [&](int x, int y) { return ink.test(x, y) && !cleanup.lines.test(x, y); };
    constexpr int kDirections = 32;
    struct Way {
        double dx, dy;
        int sideX, sideY; // the neighbour beside the way
    };
    std::vector<Way> ways;
    for (int k = 0; k < kDirections; ++k) {
        const double angle = M_PI * k / kDirections, dx = std::cos(angle), dy = std::sin(angle);
        ways.push_back({dx, dy, Round(-dy), Round(dx)});
    }
    for (int y = ink.top(); y < ink.top() + ink.height(); ++y)
        for (int x = ink.left(); x < ink.left() + ink.width(); ++x) {
            if (!inked(x, y)) continue;
            for (const Way& way : ways) {
                int count = 1;
                for (const int sign : {1, -1})
                    for (int t = 1; count < length; ++t) {
                        const int px = x + Round(sign * t * way.dx),
                                  py = y + Round(sign * t * way.dy);
                        if (!inked(px, py) && !inked(px + way.sideX, py + way.sideY) &&
                            !inked(px - way.sideX, py - way.sideY))
                            break;
                        ++count;
                    }
                if (count >= length) {
                    strokes.set(x, y);
                    break;
                }
            }
        }
    return strokes;
}

// The long strokes but for what lies within two pixels of the rest of the ink: where a line
// crosses a marker's stroke, the gap it would cut into the marker closes.
BitPlane strokesOffMarkers(const ChartCleanup& cleanup, const BitPlane& strokes) {
    BitPlane cut(strokes.left(), strokes.top(), strokes.width(), strokes.height());
    std::vector<std::pair<int, int>> cells;
    for (int y = strokes.top(); y < strokes.top() + strokes.height(); ++y)
        for (int x = strokes.left(); x < strokes.left() + strokes.width(); ++x)
            if (strokes.test(x, y)) {
                cells.emplace_back(x, y);
                cut.set(x, y);
            }
    for (int round = 0; round < kClosedGap; ++round) {
        std::vector<std::pair<int, int>> kept;
        for (const auto& [x, y] : cells) {
            if (!cut.test(x, y)) continue;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx)
                    beside = cleanup.ink.test(x + dx, y + dy) &&
                             !cleanup.lines.test(x + dx, y + dy) && !cut.test(x + dx, y + dy);
            if (beside) kept.emplace_back(x, y);
        }
        for (const auto& [x, y] : kept)
            cut.clear(x, y);
    }
    return cut;
}

// The markers roughly, from the pieces the lines left: each marker's pieces (cut apart where a
// line ran along a stroke of it, as the arms of a +) put together, pieces nearer than half the
// shortest line; the groups holding about the commonest ink are markers (stubs of lines hold
// little). Their centres of ink (area offsets) and commonest size into `guide`; false when
// they are too few or too large to be markers (the bends of a curve).
bool roughMarkers(const std::vector<MarkerFinder::Piece>& pieces, MarkerGuide& guide) {
    struct Group {
        QRectF box;
        QPointF moment; // the pieces' centres weighted by their ink
        double ink = 0;
    };
    std::vector<Group> groups;
    constexpr double reach = kShortestLine / 2.0;
    for (const MarkerFinder::Piece& piece : pieces) {
        Group* near = nullptr;
        for (Group& group : groups)
            if (group.box.adjusted(-reach, -reach, reach, reach).intersects(piece.box))
                near = &group;
        if (near) {
            near->box = near->box.united(piece.box);
            near->moment += piece.centre * piece.ink;
            near->ink += piece.ink;
        } else {
            groups.push_back({piece.box, piece.centre * piece.ink, piece.ink});
        }
    }
    std::vector<double> inks;
    for (const Group& group : groups)
        inks.push_back(group.ink);
    if (inks.size() < kFewestSingles) return false;
    std::nth_element(inks.begin(), inks.begin() + std::ptrdiff_t(inks.size() / 2), inks.end());
    const double usual = inks[inks.size() / 2];
    std::vector<int> sizes;
    for (const Group& group : groups)
        if (group.ink >= 0.5 * usual && group.ink <= 2 * usual) {
            guide.centres.push_back(group.moment / group.ink);
            sizes.push_back(int(std::max(group.box.width(), group.box.height())));
        }
    if (guide.centres.size() < kFewestSingles) return false;
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    guide.size = sizes[sizes.size() / 2];
    return guide.size <= kLargestMarker;
}

// The markers by a finder on the planes of `cleanup`. Markers drawn with strokes on lines of
// their colour (joining them, error bars) are found roughly with the long straight strokes
// left out, then looked for again among all the ink with the shape learnt there.
MarkerResult markersOn(const Raster& raster, const InkRule& rule, ChartCleanup& cleanup,
                       MarkerFinder& finder, int size) {
    MarkerResult found = finder.find(size);
    if (!finder.onStrokes()) return found;
    MarkerGuide guide;
    guide.strokes = longStrokes(cleanup, std::max(kLongStroke * cleanup.thickness, kShortestLine));
    guide.cut = strokesOffMarkers(cleanup, guide.strokes);
    // The pieces, with the strokes taken for lines for a while.
    std::vector<std::pair<int, int>> added;
    for (int y = guide.cut.top(); y < guide.cut.top() + guide.cut.height(); ++y)
        for (int x = guide.cut.left(); x < guide.cut.left() + guide.cut.width(); ++x)
            if (guide.cut.test(x, y) && !cleanup.lines.test(x, y)) {
                cleanup.lines.set(x, y);
                added.emplace_back(x, y);
            }
    const std::vector<MarkerFinder::Piece> pieces = MarkerFinder(raster, rule, cleanup).pieces();
    for (const auto& [x, y] : added)
        cleanup.lines.clear(x, y);
    if (!roughMarkers(pieces, guide)) return found;
    // Where the lines took too much of the markers to learn them from (a + whose upright
    // stroke its error bar runs along leaves a bar like the bars' caps), fewer markers than
    // before or many more than the pieces showed, the first finding stands.
    MarkerResult guided = finder.find(size, &guide);
    const std::size_t shown = guide.centres.size();
    if (guided.centres.size() < found.centres.size() || guided.centres.size() > shown + shown / 4)
        return found;
    return guided;
}

} // namespace

MarkerResult findMarkers(const Raster& raster, const Recognition& recognition, const QRect& wanted,
                         int size) {
    const QRect area = wanted.intersected(QRect(0, 0, raster.width(), raster.height()));
    if (area.isEmpty()) return {};
    const InkRule rule(raster, recognition, area);
    MarkerResult found = markersIn(raster, rule, area, size);
    // A legend's samples are no points. (Each marker's neighbourhood is read from memory
    // afresh: a few threads share the markers, each with its own copy of the rule.)
    const std::vector<QPointF>& centres = found.centres;
    std::vector<char> sample(centres.size(), 0);
    const std::size_t parts = centres.size() < kThreadedBlobs ? 1 : workerThreads();
    inPartsWithCopies(parts, rule, [&](std::size_t part, const InkRule& own) {
        const Share share = shareOf(centres.size(), part, parts);
        for (std::size_t i = share.first; i < share.end; ++i)
            sample[i] = besideText(raster, own, centres[i], found.size);
    });
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (!sample[i]) points.push_back(centres[i]);
    found.centres = std::move(points);
    return found;
}

namespace {

// The markers in the area by the rule.
MarkerResult markersIn(const Raster& raster, const InkRule& rule, const QRect& area, int size) {
    const Recognition& recognition = rule.recognition();
    // Straight lines go (axes, grid, long error bars); text is not left out here, as a hollow
    // marker is shaped like a letter.
    ChartCleanup cleanup =
        analyseChart(raster, rule, area, {recognition.cleanup.lines, false}, {}, 1, false);
    // Where ink lies on both sides of a line, the line crosses a marker: that part stays.
    for (const StraightLine& line : cleanup.straightLines)
        for (int along = line.start; along <= line.end; ++along) {
            const bool before = line.horizontal ? cleanup.ink.test(along, line.from - 1)
                                                : cleanup.ink.test(line.from - 1, along);
            const bool after = line.horizontal ? cleanup.ink.test(along, line.to + 1)
                                               : cleanup.ink.test(line.to + 1, along);
            if (!before || !after) continue;
            for (int band = line.from; band <= line.to; ++band) {
                const int x = line.horizontal ? along : band, y = line.horizontal ? band : along;
                if (cleanup.lines.test(x, y)) cleanup.lines.clear(x, y);
            }
        }
    MarkerFinder first(raster, rule, cleanup);
    if (cleanup.straightLines.empty()) return markersOn(raster, rule, cleanup, first, size);
    // A straight run no longer than a few markers is markers in a row (or a marker's own
    // sides), not a line.
    const int shortest = 4 * (size > 0 ? size : first.shapeSize());
    const auto isShort = [&](const StraightLine& line) { return line.end - line.start < shortest; };
    if (std::none_of(cleanup.straightLines.begin(), cleanup.straightLines.end(), isShort))
        return markersOn(raster, rule, cleanup, first, size);
    BitPlane lines(area.left(), area.top(), area.width(), area.height());
    for (const StraightLine& line : cleanup.straightLines) {
        if (isShort(line)) continue;
        for (int band = line.from; band <= line.to; ++band)
            for (int along = line.start; along <= line.end; ++along) {
                const int x = line.horizontal ? along : band, y = line.horizontal ? band : along;
                if (cleanup.lines.test(x, y)) lines.set(x, y);
            }
    }
    cleanup.lines = std::move(lines);
    cleanup.straightLines.erase(
        std::remove_if(cleanup.straightLines.begin(), cleanup.straightLines.end(), isShort),
        cleanup.straightLines.end());
    MarkerFinder second(raster, rule, cleanup);
    return markersOn(raster, rule, cleanup, second, size);
}

} // namespace

std::optional<QPointF> markerNear(const Raster& raster, const Recognition& recognition, QPointF at,
                                  int window, int size) {
    const QRect around(QPoint(int(at.x()) - window, int(at.y()) - window),
                       QPoint(int(at.x()) + window, int(at.y()) + window));
    const MarkerResult found = findMarkers(raster, recognition, around, size);
    std::optional<QPointF> best;
    for (const QPointF& c : found.centres)
        if (std::hypot(c.x() - at.x(), c.y() - at.y()) <= std::max(found.size, 3.0) &&
            (!best || std::hypot(c.x() - at.x(), c.y() - at.y()) <
                          std::hypot(best->x() - at.x(), best->y() - at.y())))
            best = c;
    return best;
}

} // namespace quorvex
