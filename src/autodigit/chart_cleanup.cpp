#include "autodigit/chart_cleanup.h"

#include "autodigit/pixel_masks.h"
#include "core/parallel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvex {

BitPlane::BitPlane(int left, int top, int width, int height)
    : left_(left), top_(top), width_(std::max(width, 0)), height_(std::max(height, 0)),
      words_((width_ + 63) / 64), bits_(std::size_t(words_) * std::size_t(height_)) {}

std::size_t BitPlane::count() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < bits_.size(); ++i)
        n += std::size_t(bitCount(bits_.data()[i]));
    return n;
}

// ---- shapes

ShapeRuns::ShapeRuns(const BitPlane& pixels, const BitPlane& leftOut)
    : rowStart_(std::size_t(pixels.height()) + 1, 0) {
    const int words = pixels.wordsPerRow();
    std::vector<std::uint64_t> rest(static_cast<std::size_t>(words));
    std::size_t previousFrom = 0, previousTo = 0;
    for (int j = 0; j < pixels.height(); ++j) {
        const std::uint64_t* in = pixels.row(pixels.top() + j);
        const std::uint64_t* out = leftOut.row(pixels.top() + j);
        for (int k = 0; k < words; ++k)
            rest[std::size_t(k)] = in[k] & ~out[k];
        rowStart_[std::size_t(j)] = runs_.size();
        std::size_t p = previousFrom;
        int start = -1, last = -2;
        const auto add = [&](int a, int b) {
            const std::size_t index = runs_.size();
            parent_.push_back(int(index));
            // Runs of the row above that touch this one (eight neighbours).
            while (p < previousTo && runs_[p].b < a - 1)
                ++p;
            runs_.push_back({j, a, b, 0});
            for (std::size_t q = p; q < previousTo && runs_[q].a <= b + 1; ++q)
                unite(q, index);
        };
        for (int k = 0; k < words; ++k)
            for (std::uint64_t m = rest[std::size_t(k)]; m; m &= m - 1) {
                const int x = k * 64 + __builtin_ctzll(m);
                if (x != last + 1) {
                    if (start >= 0) add(start, last);
                    start = x;
                }
                last = x;
            }
        if (start >= 0) add(start, last);
        previousFrom = rowStart_[std::size_t(j)];
        previousTo = runs_.size();
    }
    rowStart_[std::size_t(pixels.height())] = runs_.size();
}

int ShapeRuns::root(int i) {
    while (parent_[std::size_t(i)] != i) {
        parent_[std::size_t(i)] = parent_[std::size_t(parent_[std::size_t(i)])];
        i = parent_[std::size_t(i)];
    }
    return i;
}

void ShapeRuns::unite(std::size_t run1, std::size_t run2) {
    const int r1 = root(int(run1)), r2 = root(int(run2));
    if (r1 != r2) parent_[std::size_t(std::max(r1, r2))] = std::min(r1, r2);
}

std::optional<std::size_t> ShapeRuns::runAt(int j, int x) const {
    if (j < 0 || j >= height()) return std::nullopt;
    const auto first = runs_.begin() + std::ptrdiff_t(rowStart_[std::size_t(j)]);
    const auto last = runs_.begin() + std::ptrdiff_t(rowStart_[std::size_t(j) + 1]);
    auto it = std::upper_bound(first, last, x, [](int v, const Run& r) { return v < r.a; });
    if (it == first || (it - 1)->b < x) return std::nullopt;
    return std::size_t(it - 1 - runs_.begin());
}

void ShapeRuns::number() {
    std::vector<int> numbers(runs_.size(), -1);
    count_ = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        int& n = numbers[std::size_t(root(int(r)))];
        if (n < 0) n = count_++;
        runs_[r].shape = n;
    }
}

// ---- the ink rule

namespace {
// The paths of a vector picture are drawn in the curve colour: its raster is read exactly.
Recognition withExactVector(Recognition r) {
    if (r.mode == RecognitionMode::Vector) r.mode = RecognitionMode::Exact;
    return r;
}
} // namespace

InkRule::InkRule(const Raster& raster, const Recognition& recognition, const QRect& area,
                 bool thinLines)
    : recognition_(withExactVector(recognition)), distance_(recognition.curve),
      paper_(paperColour(raster, area.left(), area.top(), area.right(), area.bottom(), distance_,
                         std::max(recognition.tolerance, 1))),
      thinLines_(thinLines), ink_(recognition.curve, paper_), thin_(recognition.curve, paper_) {
    // Within 8 of the paper in each channel a colour moves less than 10 CIELAB units from it,
    // and covers less than a tenth of the way to a curve colour this far off.
    constexpr int kSlack = 8;
    if (paper_ && distanceMode() &&
        deltaE76(labOf(*paper_), labOf(recognition.curve)) > recognition.tolerance + 10.0)
        paperSlack_ = kSlack;
}

InkRule::Ink InkRule::inkOf(Colour c) const {
    if (!distanceMode()) return recognition_.matches(std::int64_t(c)) ? Ink{1.0f, true} : Ink{};
    const float d = distance_(c);
    const float tolerance = float(recognition_.tolerance);
    if (d <= tolerance) {
        float weight = tolerance > 0 ? 1.0f - d / tolerance : 1.0f;
        if (ink_.known())
            if (const std::optional<float> cover = ink_.coverage(c)) weight = *cover;
        return {std::max(weight, 0.05f), true};
    }
    if (ink_.known())
        if (const std::optional<float> cover = ink_.coverage(c);
            cover && *cover >= DistanceRule::kMinCoverage)
            return {*cover, false};
    if (thinLines_ && thin_.known()) {
        const float cover = std::min(thin_.coverage(c), 1.0f);
        if (cover >= kThinCoverage && thin_.hueAllows(c, cover)) return {cover, false, true};
    }
    return {};
}

bool InkRule::foreign(Colour c) const {
    return ink_.foreignInk(c);
}

namespace {

// Sets bits a .. b (offsets in the plane's row) of a row.
void setRange(std::uint64_t* row, int a, int b) {
    for (int k = a >> 6; k <= b >> 6; ++k) {
        const int from = std::max(a, k * 64) - k * 64, to = std::min(b, k * 64 + 63) - k * 64;
        const std::uint64_t high =
            to == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (to + 1)) - 1;
        row[k] |= high & ~((std::uint64_t(1) << from) - 1);
    }
}

// Whether any of bits a .. b (offsets, clipped to the row) of a row is set.
bool anyInRange(const std::uint64_t* row, int a, int b, int width) {
    a = std::max(a, 0);
    b = std::min(b, width - 1);
    for (int k = a >> 6; a <= b && k <= b >> 6; ++k) {
        const int from = std::max(a, k * 64) - k * 64, to = std::min(b, k * 64 + 63) - k * 64;
        const std::uint64_t high =
            to == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (to + 1)) - 1;
        if (row[k] & high & ~((std::uint64_t(1) << from) - 1)) return true;
    }
    return false;
}

// Calls f(offset) for every set bit of a row of `words` words, in order.
template <typename F> void forEachBit(const std::uint64_t* row, int words, F&& f) {
    for (int k = 0; k < words; ++k)
        for (std::uint64_t m = row[k]; m; m &= m - 1)
            f(k * 64 + __builtin_ctzll(m));
}

// Calls f(a, b) for every run of set bits a .. b (offsets) of a row, from left to right.
template <typename F> void forEachRun(const std::uint64_t* row, int words, F&& f) {
    int start = -1, last = -2;
    forEachBit(row, words, [&](int x) {
        if (x != last + 1) {
            if (start >= 0) f(start, last);
            start = x;
        }
        last = x;
    });
    if (start >= 0) f(start, last);
}

// The ink of one row: the mode's colour rule over 64 pixels at a time; the distance mode looks
// at each pixel that is not the paper colour.
void inkRow(const Colour* pixels, int width, const InkRule& rule, std::uint64_t* out) {
    const Recognition& r = rule.recognition();
    if (rule.distanceMode()) {
        // Every pixel that is not the paper is looked at; neighbours often share a colour (a
        // line's core), so the last answer is kept.
        outsideBits(pixels, width, rule.paper().value_or(0xFFFFFFFFu), rule.paperSlack(), out);
        Colour lastColour = 0xFFFFFFFFu; // never a 0x00BBGGRR colour
        bool lastInk = false;
        for (int k = 0; k * 64 < width; ++k) {
            const Colour* p = pixels + k * 64;
            for (std::uint64_t other = out[k]; other; other &= other - 1) {
                const int i = __builtin_ctzll(other);
                if (p[i] != lastColour) {
                    lastColour = p[i];
                    lastInk = rule.ink(p[i]).has_value();
                }
                if (!lastInk) out[k] &= ~(std::uint64_t(1) << i);
            }
        }
        return;
    }
    for (int k = 0; k * 64 < width; ++k) {
        const int n = std::min(64, width - k * 64);
        const Colour* p = pixels + k * 64;
        switch (r.mode) {
        case RecognitionMode::Interval:
        case RecognitionMode::ClosestHue:
            out[k] = rangeMask(p, n, r.low(), r.high());
            break;
        case RecognitionMode::Brightness:
        case RecognitionMode::TowardsBlack:
            out[k] = greyMask(p, n, r.brightnessMax);
            break;
        default:
            out[k] = equalMask(p, n, r.curve);
            break;
        }
    }
}

// The ink of every row of the area. The pass reads every pixel and is bound by the memory,
// which more cores read faster: a large area goes in bands to a few threads, each with its own
// copy of the rule (its colour cache).
void inkRows(const Raster& raster, const InkRule& rule, const QRect& area, BitPlane& ink) {
    const int height = area.height();
    const auto rows = [&](const InkRule& r, int from, int to) {
        for (int j = from; j < to; ++j)
            inkRow(raster.row(area.top() + j) + area.left(), area.width(), r,
                   ink.row(area.top() + j));
    };
    constexpr long long kThreadedPixels = 1 << 22;
    const std::size_t parts =
        (long long)area.width() * height < kThreadedPixels ? 1 : workerThreads();
    inPartsWithCopies(parts, rule, [&](std::size_t part, const InkRule& own) {
        const Share share = shareOf(std::size_t(height), part, parts);
        rows(own, int(share.first), int(share.end));
    });
}

enum Touch : std::uint8_t { Above = 1, Below = 2, Left = 4, Right = 8 };

struct ComponentStats {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    long long count = 0;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    // The sides of its box where a straight line touches the shape (Touch bits), and whether a
    // line touches it inside the box.
    std::uint8_t sides = 0;
    bool inside = false;
    bool crossed = false; // goes on across a line
    bool touches() const { return sides != 0 || inside; }
    int sideCount() const { return __builtin_popcount(sides); }
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
    // The spread across the shape's main direction against the spread along it: near 0 for a
    // straight stroke, larger for a letter.
    double flatness() const {
        const double n = double(count), mx = sx / n, my = sy / n;
        const double vxx = sxx / n - mx * mx, vyy = syy / n - my * my, vxy = sxy / n - mx * my;
        const double mean = (vxx + vyy) / 2,
                     spread = std::sqrt(std::max(0.0, (vxx - vyy) * (vxx - vyy) / 4 + vxy * vxy));
        const double major = mean + spread, minor = std::max(0.0, mean - spread);
        return major > 0 ? std::sqrt(minor / major) : 1.0;
    }
};

// The connected shapes of the ink that is no straight line; each shape that is text, a tick
// mark standing on a line or a legend sample goes into the masked plane.
void maskShapes(ChartCleanup& out, const Raster& raster, const InkRule& rule) {
    const BitPlane& ink = out.ink;
    const BitPlane& lines = out.lines;
    const int width = ink.width(), height = ink.height();
    ShapeRuns labelled(ink, lines);
    std::vector<ShapeRuns::Run>& runs = labelled.runs();
    if (runs.empty()) return;
    // Per run: which neighbours are straight-line pixels (Touch bits), and whether the shape
    // goes on across a line from it.
    std::vector<std::uint8_t> touches(runs.size(), 0);
    std::vector<char> crossed(runs.size(), 0);
    const auto isLine = [&](int x, int j) { return lines.test(ink.left() + x, ink.top() + j); };
    // Where a line touches a shape, the shape goes on across the line when ink lies right
    // beyond it (a curve crossing a grid line, a label a grid line runs through): the two sides
    // are one shape, and the line does not count as touching it there.
    const int across = std::max(3 * out.thickness + 2, 6);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const ShapeRuns::Run& run = runs[r];
        const int j = run.y;
        const auto lineAt = [&](int dj, int a, int b) {
            return j + dj >= 0 && j + dj < height &&
                   anyInRange(lines.row(ink.top() + j + dj), a, b, width);
        };
        std::uint8_t touch = std::uint8_t((lineAt(-1, run.a, run.b) ? Above : 0) |
                                          (lineAt(1, run.a, run.b) ? Below : 0) |
                                          (lineAt(0, run.a - 1, run.a - 1) ? Left : 0) |
                                          (lineAt(0, run.b + 1, run.b + 1) ? Right : 0));
        for (const int dx : {-1, 1}) {
            const std::uint8_t side = dx < 0 ? Left : Right;
            if (!(touch & side)) continue;
            for (int dj = -1; dj <= 1; ++dj) {
                int x = dx < 0 ? run.a - 1 : run.b + 1, steps = 0;
                while (x >= 0 && x < width && isLine(x, j + dj) && steps <= across) {
                    x += dx;
                    ++steps;
                }
                if (steps == 0 || steps > across) continue;
                for (int dk = -1; dk <= 1; ++dk)
                    if (const auto other = labelled.runAt(j + dj + dk, x)) {
                        labelled.unite(r, *other);
                        touch &= std::uint8_t(~side);
                        crossed[r] = 1;
                    }
            }
        }
        for (const int dj : {-1, 1}) {
            const std::uint8_t side = dj < 0 ? Above : Below;
            if (!(touch & side)) continue;
            for (int c = run.a; c <= run.b; ++c) {
                if (!isLine(c, j + dj)) continue;
                int y = j + dj, steps = 0;
                while (y >= 0 && y < height && isLine(c, y) && steps <= across) {
                    y += dj;
                    ++steps;
                }
                if (steps > across) continue;
                for (int dx = -1; dx <= 1; ++dx)
                    if (const auto other = labelled.runAt(y, c + dx)) {
                        labelled.unite(r, *other);
                        touch &= std::uint8_t(~side);
                        crossed[r] = 1;
                    }
            }
        }
        touches[r] = touch;
    }

    // The shapes numbered densely, and their measures.
    labelled.number();
    std::vector<ComponentStats> stats(static_cast<std::size_t>(labelled.count()));
    for (const ShapeRuns::Run& run : runs) {
        ComponentStats& s = stats[std::size_t(run.shape)];
        s.minX = std::min(s.minX, run.a);
        s.maxX = std::max(s.maxX, run.b);
        s.minY = std::min(s.minY, run.y);
        s.maxY = std::max(s.maxY, run.y);
        const double n = run.b - run.a + 1, y = run.y;
        const double sumX = (double(run.a) + run.b) * n / 2;
        const double sumXX = (double(run.b) * (run.b + 1) * (2.0 * run.b + 1) -
                              double(run.a - 1) * run.a * (2.0 * run.a - 1)) /
                             6;
        s.count += (long long)n;
        s.sx += sumX;
        s.sy += y * n;
        s.sxx += sumXX;
        s.syy += y * y * n;
        s.sxy += y * sumX;
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const ShapeRuns::Run& run = runs[r];
        if (crossed[r]) stats[std::size_t(run.shape)].crossed = true;
        const std::uint8_t touch = touches[r];
        if (!touch) continue;
        ComponentStats& s = stats[std::size_t(run.shape)];
        const std::uint8_t before = s.sides;
        if (touch & Above && run.y == s.minY) s.sides |= Above;
        if (touch & Below && run.y == s.maxY) s.sides |= Below;
        if (touch & Left && run.a == s.minX) s.sides |= Left;
        if (touch & Right && run.b == s.maxX) s.sides |= Right;
        if (s.sides == before) s.inside = true;
    }

    // Sizes against which shapes are judged: a letter is at most `glyph` pixels high.
    const int t = std::max(out.thickness, 1);
    const int glyph = std::max(10, int(0.08 * std::min(width, height)));
    const auto isSmall = [&](const ComponentStats& s) {
        return s.count >= 3 && s.height() <= glyph && s.width() <= 4 * glyph;
    };
    // The runs of each small shape, for a look at its form.
    std::vector<std::vector<int>> shapeRuns(stats.size());
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (isSmall(stats[std::size_t(runs[r].shape)]))
            shapeRuns[std::size_t(runs[r].shape)].push_back(int(r));
    // A letter folds its stroke: some of its rows and some of its columns cross it twice or
    // more ("0", "2", "4", "8"); a piece of a curve crosses each column once (a peak, each
    // row twice). Only pixels at
    // least half covered count, so that the faint edges of a JPEG letter do not fill it.
    std::vector<char> strokeMap;
    const auto folded = [&](int label) {
        const ComponentStats& s = stats[std::size_t(label)];
        const int w = s.width(), h = s.height();
        // A letter is about as wide as high, and its strokes fill a fair part of its box.
        if (w > 2 * glyph || s.count * 8 < (long long)w * h) return false;
        strokeMap.assign(std::size_t(w) * std::size_t(h), 0);
        const auto at = [&](int x, int y) -> char& {
            return strokeMap[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        };
        const auto strong = [&](int x, int y) {
            const std::optional<InkRule::Ink> in =
                rule.ink(raster.pixel(ink.left() + x, ink.top() + y));
            return in && in->weight >= 0.5f;
        };
        for (int r : shapeRuns[std::size_t(label)]) {
            const ShapeRuns::Run& run = runs[std::size_t(r)];
            for (int x = run.a; x <= run.b; ++x)
                at(x - s.minX, run.y - s.minY) = strong(x, run.y);
        }
        // Where a line runs through the letter, the letter's own pixels on it count too.
        for (int y = s.minY; y <= s.maxY; ++y)
            if (anyInRange(lines.row(ink.top() + y), s.minX, s.maxX, width))
                for (int x = s.minX; x <= s.maxX; ++x)
                    if (isLine(x, y) && strong(x, y)) at(x - s.minX, y - s.minY) = 1;
        const auto crossings = [&](int count, int length, auto&& on) {
            int twice = 0;
            for (int i = 0; i < count; ++i) {
                int stretches = 0;
                for (int k = 0; k < length; ++k)
                    stretches += on(i, k) && (k == 0 || !on(i, k - 1));
                twice += stretches >= 2;
            }
            return twice;
        };
        const int rows = crossings(h, w, [&](int y, int x) { return at(x, y) != 0; });
        const int columns = crossings(w, h, [&](int x, int y) { return at(x, y) != 0; });
        return rows >= 1 && columns >= 2 && rows + columns >= 4;
    };
    enum class Shape { Other, Letter, Stroke, Segment };
    std::vector<Shape> shape(stats.size(), Shape::Other);
    std::vector<char> masked(stats.size(), 0);
    std::vector<MaskedKind> kinds(stats.size(), MaskedKind::Text);
    std::vector<int> small; // labels of letters, strokes and segments
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const ComponentStats& s = stats[i];
        if (!isSmall(s)) continue;
        const int w = s.width(), h = s.height();
        if (s.touches()) {
            // A tick mark: a short stroke, thin across or along the line it stands on with one
            // end or lies along on one side.
            if (std::max(w, h) <= glyph && s.sideCount() == 1 && !s.inside &&
                (w <= t + 2 || h <= t + 2)) {
                masked[i] = 1;
                kinds[i] = MaskedKind::Tick;
            } else if (s.sideCount() <= 1 && folded(int(i))) {
                // A letter a line touches or runs through (a tick label on a grid line); a
                // piece of a curve cut by lines meets them with both its ends.
                masked[i] = 1;
            }
            continue;
        }
        // A tick mark across a line: a short thin stroke the line runs through.
        if (s.crossed && std::max(w, h) <= glyph && (w <= t + 2 || h <= t + 2)) {
            masked[i] = 1;
            kinds[i] = MaskedKind::Tick;
            continue;
        }
        if (h <= std::max(t + 2, 3) && w >= 3 * h && w >= 6 && w <= width / 5 && s.flatness() < 0.2)
            shape[i] = Shape::Segment;
        else if (folded(int(i)))
            shape[i] = Shape::Letter;
        else
            shape[i] = Shape::Stroke;
        small.push_back(int(i));
    }
    // The labels of the ink beside a box, through the runs of its rows.
    const auto labelsIn = [&](int x0, int x1, int y0, int y1, std::vector<int>& found) {
        found.clear();
        y0 = std::max(y0, 0);
        y1 = std::min(y1, height - 1);
        for (int y = y0; y <= y1; ++y)
            for (std::size_t r = labelled.rowFirst(y); r < labelled.rowLast(y); ++r)
                if (runs[r].b >= x0 && runs[r].a <= x1) found.push_back(runs[r].shape);
    };
    std::vector<int> near;
    for (int label : small) {
        const ComponentStats& s = stats[std::size_t(label)];
        const int w = s.width(), h = s.height();
        switch (shape[std::size_t(label)]) {
        case Shape::Segment: {
            // A legend sample: nothing continues it on either side but letters (a dash of a
            // dashed curve has the next dash beside it).
            bool continued = false;
            for (int side = 0; side < 2 && !continued; ++side) {
                labelsIn(side == 0 ? s.minX - w : s.maxX + 1, side == 0 ? s.minX - 1 : s.maxX + w,
                         s.minY - h - 2, s.maxY + h + 2, near);
                for (int other : near)
                    if (other != label && (shape[std::size_t(other)] == Shape::Segment ||
                                           (shape[std::size_t(other)] == Shape::Other &&
                                            stats[std::size_t(other)].count >= 3 * t)))
                        continued = true;
            }
            if (!continued) {
                masked[std::size_t(label)] = 1;
                kinds[std::size_t(label)] = MaskedKind::LegendSample;
            }
            break;
        }
        case Shape::Letter: {
            // A letter, and the strokes of its line of text right beside it ("1", "-").
            masked[std::size_t(label)] = 1;
            labelsIn(s.minX - h, s.maxX + h, s.minY, s.maxY, near);
            for (int other : near) {
                if (other == label || shape[std::size_t(other)] == Shape::Other) continue;
                const ComponentStats& o = stats[std::size_t(other)];
                const int overlap = std::min(s.maxY, o.maxY) - std::max(s.minY, o.minY) + 1;
                if (overlap * 2 >= std::min(h, o.height()) && o.height() <= 2 * h &&
                    h <= 2 * std::max(o.height(), t + 2))
                    masked[std::size_t(other)] = 1;
            }
            break;
        }
        default:
            break;
        }
    }

    for (const ShapeRuns::Run& run : runs)
        if (masked[std::size_t(run.shape)])
            setRange(out.masked.row(ink.top() + run.y), run.a, run.b);
    for (std::size_t i = 0; i < stats.size(); ++i)
        if (masked[i]) {
            const ComponentStats& s = stats[i];
            out.shapes.push_back(
                {kinds[i], QRect(ink.left() + s.minX, ink.top() + s.minY, s.width(), s.height())});
        }
}

} // namespace

ChartCleanup analyseChart(const Raster& raster, const InkRule& rule, const QRect& wanted,
                          const CleanupChoices& choices, const std::vector<int>& gridRows,
                          int gridLineWidth, bool dashedLines) {
    ChartCleanup out;
    const QRect area = wanted.intersected(QRect(0, 0, raster.width(), raster.height()));
    out.area = area;
    if (area.isEmpty()) return out;
    const int width = area.width(), height = area.height();
    out.ink = BitPlane(area.left(), area.top(), width, height);
    out.lines = BitPlane(area.left(), area.top(), width, height);
    out.masked = BitPlane(area.left(), area.top(), width, height);
    const int words = out.ink.wordsPerRow();

    // Straight lines are runs at least a tenth of the area long; a row or column that is ink
    // for 30 % of it holds a dashed or dotted line.
    const int longH = std::max(16, width / 10), longV = std::max(16, height / 10);
    std::vector<int> runStart(static_cast<std::size_t>(width), 0);
    std::vector<int> columnCount(static_cast<std::size_t>(width), 0);
    std::vector<int> rowCount(static_cast<std::size_t>(height), 0);
    std::vector<long long> runHeights(64, 0);
    struct Segment {
        int at, from, to; // row and columns (horizontal) or column and rows (vertical), offsets
    };
    std::vector<Segment> horizontal, vertical;
    // A column's run of ink ends at row `last`.
    const auto endVertical = [&](int x, int last) {
        const int length = last - runStart[std::size_t(x)] + 1;
        columnCount[std::size_t(x)] += length;
        ++runHeights[std::size_t(std::min(length, 63))];
        if (length >= longV) vertical.push_back({x, runStart[std::size_t(x)], last});
    };
    inkRows(raster, rule, area, out.ink);
    std::vector<std::uint64_t> previous(static_cast<std::size_t>(words), 0);
    for (int j = 0; j < height; ++j) {
        const int y = area.top() + j;
        const std::uint64_t* row = out.ink.row(y);
        // The row's count, and where columns' runs start and end, a word of columns at a time.
        int count = 0;
        for (int k = 0; k < words; ++k) {
            const std::uint64_t before = previous[std::size_t(k)], now = row[k];
            if (before == now) {
                count += bitCount(now);
                continue;
            }
            count += bitCount(now);
            for (std::uint64_t starts = now & ~before; starts; starts &= starts - 1)
                runStart[std::size_t(64 * k + __builtin_ctzll(starts))] = j;
            for (std::uint64_t ends = before & ~now; ends; ends &= ends - 1)
                endVertical(64 * k + __builtin_ctzll(ends), j - 1);
            previous[std::size_t(k)] = now;
        }
        rowCount[std::size_t(j)] = count;
        if (count >= longH)
            forEachRun(row, words, [&](int a, int b) {
                if (b - a + 1 >= longH) horizontal.push_back({j, a, b});
            });
    }
    for (int k = 0; k < words; ++k)
        for (std::uint64_t open = previous[std::size_t(k)]; open; open &= open - 1)
            endVertical(64 * k + __builtin_ctzll(open), height - 1);
    // The curve's thickness: the commonest height of a column's run.
    out.thickness =
        int(std::max_element(runHeights.begin() + 1, runHeights.end() - 1) - runHeights.begin());

    if (choices.lines) {
        for (const Segment& s : horizontal)
            setRange(out.lines.row(area.top() + s.at), s.from, s.to);
        // Vertical lines row by row (a column at a time would miss the cache at every pixel):
        // the words of the lines that cover a row are or-ed into it.
        std::vector<std::uint64_t> covering(static_cast<std::size_t>(words), 0);
        std::vector<int> coveringCount(static_cast<std::size_t>(width), 0);
        std::vector<int> coveredLength(static_cast<std::size_t>(width), 0);
        std::vector<std::vector<int>> startsAt(static_cast<std::size_t>(height)),
            endsAt(static_cast<std::size_t>(height) + 1);
        for (const Segment& s : vertical) {
            startsAt[std::size_t(s.from)].push_back(s.at);
            endsAt[std::size_t(s.to) + 1].push_back(s.at);
            coveredLength[std::size_t(s.at)] += s.to - s.from + 1;
        }
        std::vector<int> activeWords;
        for (int j = 0; j < height && !vertical.empty(); ++j) {
            for (int x : endsAt[std::size_t(j)])
                if (--coveringCount[std::size_t(x)] == 0)
                    covering[std::size_t(x >> 6)] &= ~(std::uint64_t(1) << (x & 63));
            for (int x : startsAt[std::size_t(j)])
                if (coveringCount[std::size_t(x)]++ == 0) {
                    covering[std::size_t(x >> 6)] |= std::uint64_t(1) << (x & 63);
                    if (std::find(activeWords.begin(), activeWords.end(), x >> 6) ==
                        activeWords.end())
                        activeWords.push_back(x >> 6);
                }
            std::uint64_t* lineRow = out.lines.row(area.top() + j);
            for (int k : activeWords)
                lineRow[k] |= covering[std::size_t(k)];
        }
        // Dashed and dotted lines: their dashes in a row (column) that is mostly ink.
        for (int j = 0; j < height && dashedLines; ++j)
            if (rowCount[std::size_t(j)] * 10 >= width * 3) {
                std::uint64_t* lineRow = out.lines.row(area.top() + j);
                forEachRun(out.ink.row(area.top() + j), words, [&](int a, int b) {
                    if (b - a >= 2) setRange(lineRow, a, b);
                });
            }
        for (int x = 0; x < width && dashedLines; ++x) {
            // Not counting what solid vertical lines of the column already cover.
            if ((columnCount[std::size_t(x)] - coveredLength[std::size_t(x)]) * 10 < height * 3)
                continue;
            int start = -1;
            for (int j = 0; j <= height; ++j) {
                const bool on = j < height && out.ink.test(area.left() + x, area.top() + j);
                if (on && start < 0) start = j;
                if (!on && start >= 0) {
                    if (j - start >= 3)
                        for (int i = start; i < j; ++i)
                            out.lines.set(area.left() + x, area.top() + i);
                    start = -1;
                }
            }
        }
        for (const Segment& s : horizontal)
            out.straightLines.push_back({true, area.top() + s.at, area.top() + s.at,
                                         area.left() + s.from, area.left() + s.to});
        for (const Segment& s : vertical)
            out.straightLines.push_back({false, area.left() + s.at, area.left() + s.at,
                                         area.top() + s.from, area.top() + s.to});
    }
    // Grid lines typed or found by rows: their bands are lines too.
    if (!gridRows.empty()) {
        const int h = std::max(gridLineWidth, 1) / 2 + 1;
        for (int u : gridRows)
            for (int y = std::max(u - h, area.top()); y <= std::min(u + h, area.bottom()); ++y) {
                std::uint64_t* lineRow = out.lines.row(y);
                const std::uint64_t* inkRow = out.ink.row(y);
                for (int k = 0; k < words; ++k)
                    lineRow[k] |= inkRow[k];
            }
    }
    if (choices.text) maskShapes(out, raster, rule);
    return out;
}

} // namespace quorvex
