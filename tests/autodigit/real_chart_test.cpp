// The scan on charts as they come: axes, grids, legends and text of the curve colour, curves of
// one colour crossing, thin anti-aliased lines through JPEG. Each chart is drawn by the test with
// its true curve; the points must lie on it and nowhere else.
#include "autodigit/chart_cleanup.h"
#include "autodigit/engine.h"
#include "drawn_charts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvex;
using drawn::Canvas;
using drawn::Curve;

namespace {

constexpr int kWidth = 420, kHeight = 320;
const ScanArea kArea{20, 20, 399, 299};

ScanSettings settingsFor(Colour curve, bool antiAliased) {
    ScanSettings s;
    s.recognition.curve = curve;
    s.recognition.mode = antiAliased ? RecognitionMode::Distance : RecognitionMode::Exact;
    s.recognition.tolerance = 25;
    s.recognition.subPixel = antiAliased;
    s.area = kArea;
    s.selfCorrection = true;
    return s;
}

std::vector<std::pair<int, double>> scan(const Raster& r, const ScanSettings& s) {
    std::vector<std::pair<int, double>> points;
    scanArea(
        r, s, {}, [&](int x, double y) { points.emplace_back(x, y); }, nullptr);
    return points;
}

struct Fit {
    double worst = 0; // the largest distance of a point from the curve, in rows
    double rms = 0;
    double cover = 0; // the share of the columns where the curve lies inside the area
    int points = 0;
};

// How the points lie against the true curve over the columns `from` .. `to`. Points outside
// those columns count as off the curve by their distance to its nearest end.
Fit fit(const std::vector<std::pair<int, double>>& points, const Curve& truth, int from, int to) {
    Fit f;
    int columns = 0;
    for (int x = std::max(from, kArea.left + 1); x <= std::min(to, kArea.right - 1); ++x) {
        const double row = truth(x);
        columns += row > kArea.top + 1 && row < kArea.bottom - 1;
    }
    double sum = 0;
    for (const auto& [x, y] : points) {
        const double off = x < from || x > to ? 1e9 : std::abs(y - truth(x));
        f.worst = std::max(f.worst, off);
        sum += off * off;
        ++f.points;
    }
    f.rms = f.points ? std::sqrt(sum / f.points) : 1e9;
    f.cover = columns ? double(f.points) / columns : 0;
    return f;
}

// What a chart of these tests holds: the picture and its curve over columns from .. to.
struct Chart {
    Raster raster;
    Curve truth;
    int from = kArea.left, to = kArea.right;
};

// Black axes crossing in the middle of the plot, with tick marks and tick labels beside them,
// and a black curve that crosses the X axis.
Chart axesThroughTheMiddle(bool antiAliased) {
    Canvas c(kWidth, kHeight, antiAliased);
    c.pen(kBlack, 1.5);
    c.line(kArea.left, 160, kArea.right, 160);
    c.line(210, kArea.top, 210, kArea.bottom);
    const Curve truth = [](double x) { return 160 - 110 * std::sin((x - 60) / 70.0); };
    // Tick labels stand clear of the curve (text over the curve is another chart).
    const auto clear = [&truth](double left, double top, double right, double bottom) {
        for (double x = left - 4; x <= right + 4; ++x)
            if (truth(x) > top - 5 && truth(x) < bottom + 5) return false;
        return true;
    };
    for (int x = 50; x <= 370; x += 40) {
        c.line(x, 156, x, 164);
        c.pen(kBlack, 1.2);
        if (x != 210 && clear(x - 4, 168, x + 2, 178)) c.letter(x / 40 % 3, x - 4, 168, 10);
        c.pen(kBlack, 1.5);
    }
    for (int y = 40; y <= 280; y += 40) {
        c.line(206, y, 214, y);
        c.pen(kBlack, 1.2);
        if (clear(192, y - 5, 198, y + 5)) c.letter(y / 40 % 3, 192, y - 5, 10);
        c.pen(kBlack, 1.5);
    }
    c.pen(kBlack, 2);
    c.curve(truth, 40, 380);
    return {c.finish(), truth, 40, 380};
}

// Black curve over a dense black log grid (1-pixel minor lines) and vertical lines.
Chart overALogGrid(bool antiAliased) {
    Canvas c(kWidth, kHeight, antiAliased);
    c.pen(kBlack, 1);
    for (int decade = 0; decade < 3; ++decade)
        for (int k = 1; k <= 9; ++k) {
            const double y = 299 - 93 * (decade + std::log10(k));
            if (y > kArea.top) c.line(kArea.left, y, kArea.right, y);
        }
    for (int x = 40; x < kArea.right; x += 36)
        c.line(x, kArea.top, x, kArea.bottom);
    const Curve truth = [](double x) { return 270 - 0.5 * (x - 30) - 40 * std::sin(x / 50.0); };
    c.pen(kBlack, 1.5);
    c.curve(truth, 30, 390);
    return {c.finish(), truth, 30, 390};
}

// A legend inside the plot: a grey box with a red and a blue line sample and black labels; the
// red curve passes close under it.
Chart underALegend(bool antiAliased) {
    Canvas c(kWidth, kHeight, antiAliased);
    c.pen(makeColour(200, 200, 200), 1);
    c.painter.drawRect(QRectF(250, 40, 130, 60));
    c.pen(kRed, 2);
    c.line(260, 58, 295, 58);
    c.pen(makeColour(0, 0, 255), 2);
    c.line(260, 82, 295, 82);
    c.pen(kBlack, 1.2);
    c.word(305, 52, 12, 3);
    c.word(305, 76, 12, 3);
    const Curve truth = [](double x) {
        return 280 - 180 * (x - 20) / 380.0 + 10 * std::sin(x / 20);
    };
    c.pen(kRed, 2);
    c.curve(truth, 25, 395);
    return {c.finish(), truth, 25, 395};
}

// Text in the curve colour: a label far above the curve, annotations right on it (their
// letters touch and cross the curve) and below it; a black frame.
Chart withTextOver(bool antiAliased) {
    Canvas c(kWidth, kHeight, antiAliased);
    c.pen(kBlack, 1);
    c.painter.drawRect(QRectF(kArea.left + 0.5, kArea.top + 0.5, kArea.right - kArea.left,
                              kArea.bottom - kArea.top));
    const Curve truth = [](double x) { return 170 + 80 * std::cos((x - 20) / 60.0); };
    c.pen(kBlack, 1.3);
    c.word(120, 60, 14, 4);              // a label far above the curve
    c.word(150, truth(150) - 24, 12, 3); // an annotation the curve runs through
    c.word(300, truth(300) + 10, 12, 2); // one on it further on
    c.pen(kBlack, 2);
    c.curve(truth, 30, 390);
    return {c.finish(), truth, 30, 390};
}

// A curve that runs along a grid line of its own colour for a while.
Chart alongAGridLine(bool antiAliased) {
    Canvas c(kWidth, kHeight, antiAliased);
    c.pen(kBlack, 1);
    for (int y = 60; y < kArea.bottom; y += 60)
        c.line(kArea.left, y, kArea.right, y);
    const Curve truth = [](double x) {
        if (x < 150) return 240 - 60 * (x - 30) / 120.0;
        if (x < 260) return 180.0;
        return 180 - 100 * (x - 260) / 130.0;
    };
    c.pen(kBlack, 1);
    c.curve(truth, 30, 390);
    return {c.finish(), truth, 30, 390};
}

} // namespace

// Each kind of chart, crisp (exact colour, whole rows) and anti-aliased (colour distance,
// fractional rows): every point on the curve, in nine columns of ten at least; nothing from the
// axes, grid, legend or text. Where letters lie over the curve, the pixels they share with it
// leave a point there up to two rows off (a letter's stroke beside the curve's), never on the
// letter.
TEST(RealCharts, OnlyTheCurveIsRead) {
    const struct {
        const char* name;
        Chart (*draw)(bool);
        Colour colour;
        double worstCrisp, worstAntiAliased;
    } cases[] = {
        {"axes through the middle", axesThroughTheMiddle, kBlack, 1.25, 1.0},
        {"log grid of the curve colour", overALogGrid, kBlack, 1.25, 1.0},
        {"legend with line samples", underALegend, kRed, 1.25, 1.0},
        {"text of the curve colour over it", withTextOver, kBlack, 2.0, 2.0},
        {"flat along a grid line", alongAGridLine, kBlack, 1.25, 1.0},
    };
    for (const auto& c : cases)
        for (const bool antiAliased : {false, true}) {
            const Chart chart = c.draw(antiAliased);
            const ScanSettings s = settingsFor(c.colour, antiAliased);
            const Fit f = fit(scan(chart.raster, s), chart.truth, chart.from, chart.to);
            const std::string what =
                std::string(c.name) + (antiAliased ? " anti-aliased" : " crisp");
            EXPECT_LE(f.worst, antiAliased ? c.worstAntiAliased : c.worstCrisp) << what;
            EXPECT_LE(f.rms, antiAliased ? 0.4 : 0.6) << what;
            EXPECT_GE(f.cover, 0.9) << what;
            EXPECT_LE(f.cover, 1.0) << what;
        }
}

// Many-valued scans report every run of the curve colour that is no line and no text: the
// curve's own, but no axis, tick, label or legend sample.
TEST(RealCharts, ManyValuedLeavesOutLinesAndText) {
    for (const bool antiAliased : {false, true}) {
        const Chart chart = axesThroughTheMiddle(antiAliased);
        ScanSettings s = settingsFor(kBlack, antiAliased);
        s.oneValued = false;
        int off = 0, on = 0;
        for (const auto& [x, y] : scan(chart.raster, s)) {
            const bool onCurve =
                x >= chart.from && x <= chart.to && std::abs(y - chart.truth(x)) <= 2.5;
            (onCurve ? on : off) += 1;
        }
        EXPECT_EQ(off, 0) << antiAliased;
        EXPECT_GE(on, 300) << antiAliased;
        // Without the cleanup the axes and labels are read too.
        s.recognition.cleanup = {false, false};
        int offWithout = 0;
        for (const auto& [x, y] : scan(chart.raster, s))
            offWithout +=
                !(x >= chart.from && x <= chart.to && std::abs(y - chart.truth(x)) <= 2.5);
        EXPECT_GT(offWithout, 100) << antiAliased;
    }
}

// What the analysis leaves out: the axes and grid as lines, the labels and legend samples as
// shapes, the curve as neither.
TEST(RealCharts, AnalysisTellsLinesAndTextFromTheCurve) {
    const Chart chart = axesThroughTheMiddle(true);
    Recognition r;
    r.mode = RecognitionMode::Distance;
    r.curve = kBlack;
    const QRect area(QPoint(kArea.left, kArea.top), QPoint(kArea.right, kArea.bottom));
    const InkRule rule(chart.raster, r, area);
    const ChartCleanup cleanup = analyseChart(chart.raster, rule, area, {true, true});
    EXPECT_TRUE(cleanup.lines.test(100, 160)); // the X axis
    EXPECT_TRUE(cleanup.lines.test(210, 100)); // the Y axis
    int curveLeftOut = 0, labelPixels = 0, labelsLeftOut = 0;
    for (int x = 40; x <= 380; ++x) {
        const int y = int(std::lround(chart.truth(x)));
        if (std::abs(y - 160) > 4 && std::abs(x - 210) > 4)
            curveLeftOut += cleanup.masked.test(x, y) || cleanup.lines.test(x, y);
    }
    for (int y = 168; y <= 178; ++y)
        for (int x = 40; x <= 380; ++x) {
            if (std::abs(x - 210) < 20 || !cleanup.ink.test(x, y)) continue;
            if (std::abs(chart.truth(x) - y) < 6) continue; // where the curve passes
            ++labelPixels;
            labelsLeftOut += cleanup.masked.test(x, y);
        }
    EXPECT_EQ(curveLeftOut, 0);
    ASSERT_GT(labelPixels, 50);
    EXPECT_GE(labelsLeftOut, labelPixels * 9 / 10);
    // Switched off, nothing is left out.
    const ChartCleanup none = analyseChart(chart.raster, rule, area, {false, false});
    EXPECT_EQ(none.lines.count(), 0u);
    EXPECT_EQ(none.masked.count(), 0u);
}

// Two curves of one colour crossing at a shallow angle and at a steep one: the seed picks one,
// and it is followed through the crossing by its direction, not switched for the other.
TEST(RealCharts, CrossingCurvesKeepTheirBranch) {
    const Curve rising = [](double x) { return 260 - 0.55 * (x - 20); };
    const Curve wave = [](double x) { return 160 + 90 * std::sin((x - 20) / 55.0); };
    for (const bool antiAliased : {false, true}) {
        Canvas c(kWidth, kHeight, antiAliased);
        c.pen(kBlack, 2);
        c.curve(rising, 25, 395);
        c.curve(wave, 25, 395);
        const Raster r = c.finish();
        for (const Curve* curve : {&rising, &wave}) {
            ScanSettings s = settingsFor(kBlack, antiAliased);
            s.seed = QPointF(60, (*curve)(60));
            const auto points = scan(r, s);
            int off = 0;
            for (const auto& [x, y] : points) {
                // Near a crossing the two curves share pixels; elsewhere the point is on its own
                // (but for the columns of the curves' cut ends).
                const double other = curve == &rising ? wave(x) : rising(x);
                if (std::abs(other - (*curve)(x)) > 4 && x > 26 && x < 394)
                    off += std::abs(y - (*curve)(x)) > 1.5;
            }
            EXPECT_EQ(off, 0) << antiAliased << (curve == &rising ? " rising" : " wave");
            EXPECT_GE(points.size(), 330u) << antiAliased;
        }
    }
}

// A seed far from any curve is no seed: the longest curve is taken; and a seed does not lead
// to another curve beyond the end of its own.
TEST(RealCharts, SeedsPickOnlyTheirOwnCurve) {
    const Curve left = [](double x) { return 100 + 0.3 * x; };
    const Curve right = [](double x) { return 250 - 0.2 * x; };
    Canvas c(kWidth, kHeight, false);
    c.pen(kBlack, 2);
    c.curve(left, 25, 150);
    c.curve(right, 200, 395);
    const Raster r = c.finish();
    ScanSettings s = settingsFor(kBlack, false);
    s.seed = QPointF(100, left(100));
    const auto seeded = scan(r, s);
    ASSERT_FALSE(seeded.empty());
    for (const auto& [x, y] : seeded)
        EXPECT_LE(x, 152) << "a point of the other curve at column " << x;
    // Unseeded, the run goes on to the far curve once its own ends (both parts of one
    // function, as the branches of 1/x).
    s.seed.reset();
    const auto both = scan(r, s);
    EXPECT_GE(both.size(), seeded.size() + 150);
}

// Lines thinner than a pixel, anti-aliased and saved as JPEG at low quality: found in nine
// columns of ten within half a pixel; a thin line of another colour is not taken for the curve.
TEST(RealCharts, ThinJpegLines) {
    QTemporaryDir folder;
    const Curve truth = [](double x) {
        return 160 + 100 * std::sin(x / 60.0) * std::exp(-x / 400);
    };
    const struct {
        double width;
        int quality;
        Colour colour;
    } cases[] = {
        {0.8, 35, makeColour(0, 0, 192)}, {0.8, 60, makeColour(0, 0, 192)},
        {1.2, 35, makeColour(0, 0, 192)}, {1.0, 45, kBlack},
        {0.8, 50, makeColour(192, 0, 0)},
    };
    for (const auto& k : cases) {
        Canvas c(kWidth, kHeight, true);
        c.pen(k.colour, k.width);
        c.curve(truth, 25, 395);
        c.pen(makeColour(200, 200, 200), 1);
        for (int y = 60; y < kArea.bottom; y += 60)
            c.line(kArea.left, y, kArea.right, y);
        const Raster r = c.finishAsJpeg(k.quality, folder.path());
        const ScanSettings s = settingsFor(k.colour, true);
        const auto points = scan(r, s);
        double sum = 0;
        int far = 0;
        for (const auto& [x, y] : points) {
            const double e = y - truth(x);
            sum += e * e;
            far += std::abs(e) > 1.5;
        }
        const std::string what =
            "width " + std::to_string(k.width) + " quality " + std::to_string(k.quality);
        EXPECT_GE(points.size(), std::size_t(0.9 * 370)) << what;
        EXPECT_LE(std::sqrt(sum / std::max<std::size_t>(points.size(), 1)), 0.5) << what;
        EXPECT_EQ(far, 0) << what;
        // A thin line of another hue gives next to nothing (blue for red and red for blue; a
        // black line has no hue of a blue one).
        ScanSettings other = s;
        other.recognition.curve =
            k.colour == makeColour(0, 0, 192) ? makeColour(192, 0, 0) : makeColour(0, 0, 192);
        EXPECT_LE(scan(r, other).size(), 20u) << what;
    }
}
