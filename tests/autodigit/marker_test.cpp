// Scatter plots: one point per marker at the centre of its outline. Markers are drawn by the test
// at known centres (crisp, anti-aliased, through JPEG), alone, touching, joined by a line,
// crossed by error bars, beside text.
#include "autodigit/engine.h"
#include "autodigit/marker_scan.h"
#include "drawn_charts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace quorvex;
using drawn::Canvas;
using Marker = drawn::Canvas::Marker;

namespace {

constexpr Colour kBlue = 0x00B4771F; // 0x00BBGGRR
constexpr Colour kMarkerRed = 0x002827D6;
constexpr Colour kTextBlack = 0x00000000;

enum class Drawing { Crisp, AntiAliased, Jpeg };

Recognition recognitionFor(Colour curve, Drawing drawing) {
    Recognition r;
    r.curve = curve;
    r.mode = drawing == Drawing::Crisp ? RecognitionMode::Exact : RecognitionMode::Distance;
    r.tolerance = 25;
    r.markers = true;
    return r;
}

Raster finish(Canvas& canvas, Drawing drawing) {
    if (drawing != Drawing::Jpeg) return canvas.finish();
    QTemporaryDir dir;
    return canvas.finishAsJpeg(90, dir.path());
}

struct Match {
    int missed = 0;     // true centres with no point within `near` pixels
    int extra = 0;      // points beyond that of any true centre, or a second for one
    double worst = 0;   // the largest distance of a matched point from its centre
    std::string report; // what went wrong, for the failure message
};

// Pairs points and true centres, nearest first.
Match match(const std::vector<QPointF>& truth, const std::vector<QPointF>& found,
            double near = 3.0) {
    struct Pair {
        double d;
        std::size_t t, f;
    };
    std::vector<Pair> pairs;
    for (std::size_t t = 0; t < truth.size(); ++t)
        for (std::size_t f = 0; f < found.size(); ++f) {
            const double d = std::hypot(truth[t].x() - found[f].x(), truth[t].y() - found[f].y());
            if (d <= near) pairs.push_back({d, t, f});
        }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d < b.d; });
    std::vector<char> usedT(truth.size(), 0), usedF(found.size(), 0);
    Match m;
    for (const Pair& p : pairs) {
        if (usedT[p.t] || usedF[p.f]) continue;
        usedT[p.t] = usedF[p.f] = 1;
        m.worst = std::max(m.worst, p.d);
    }
    for (std::size_t t = 0; t < truth.size(); ++t)
        if (!usedT[t]) {
            ++m.missed;
            m.report += " missed(" + std::to_string(truth[t].x()) + "," +
                        std::to_string(truth[t].y()) + ")";
        }
    for (std::size_t f = 0; f < found.size(); ++f)
        if (!usedF[f]) {
            ++m.extra;
            m.report +=
                " extra(" + std::to_string(found[f].x()) + "," + std::to_string(found[f].y()) + ")";
        }
    return m;
}

// Centres on a loose grid, each moved by a fraction of a pixel (for crisp drawings by none:
// without anti-aliasing a marker can only sit on the pixel grid).
std::vector<QPointF> scatteredCentres(int columns, int rows, double spacing, bool crisp,
                                      unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::vector<QPointF> centres;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const double dx = fraction(random), dy = fraction(random);
            centres.emplace_back(spacing * (i + 1) + (crisp ? 0 : dx),
                                 spacing * (j + 1) + (crisp ? 0 : dy));
        }
    return centres;
}

// The centre of the box of the pixels drawn around a point: where a crisp drawing put a marker
// (a renderer without anti-aliasing may give a slanted stroke a pixel more on one side).
QPointF drawnCentre(const Raster& raster, QPointF around, int reach) {
    int left = raster.width(), right = -1, top = raster.height(), bottom = -1;
    for (int y = int(around.y()) - reach; y <= int(around.y()) + reach; ++y)
        for (int x = int(around.x()) - reach; x <= int(around.x()) + reach; ++x)
            if (x >= 0 && y >= 0 && x < raster.width() && y < raster.height() &&
                raster.pixel(x, y) != 0x00FFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return QPointF((left + right) / 2.0, (top + bottom) / 2.0);
}

// A row of single markers along the top of a chart: they show the markers' size and shape.
std::vector<QPointF> singlesRow() {
    std::vector<QPointF> row;
    for (int i = 0; i < 8; ++i)
        row.emplace_back(30.3 + 40 * i, 30.6 + (i % 3) * 0.3);
    return row;
}

// The markers of a colour found over the whole raster, paired with the true centres.
Match foundIn(const Raster& raster, Colour colour, Drawing drawing,
              const std::vector<QPointF>& truth) {
    return match(truth, findMarkers(raster, recognitionFor(colour, drawing),
                                    QRect(0, 0, raster.width(), raster.height()))
                            .centres);
}

// The centre of the pixels drawn around a point: where a crisp drawing put a regular shape
// (drawn around the centre of its circle).
QPointF drawnCentreOfInk(const Raster& raster, QPointF around, int reach) {
    double sx = 0, sy = 0, n = 0;
    for (int y = int(around.y()) - reach; y <= int(around.y()) + reach; ++y)
        for (int x = int(around.x()) - reach; x <= int(around.x()) + reach; ++x)
            if (x >= 0 && y >= 0 && x < raster.width() && y < raster.height() &&
                raster.pixel(x, y) != 0x00FFFFFF) {
                sx += x;
                sy += y;
                ++n;
            }
    return n > 0 ? QPointF(sx / n, sy / n) : around;
}

// A marker's kind, fill and size.
struct MarkerStyle {
    Marker kind;
    bool filled;
    double size;
};

// Two series on a 420 x 300 canvas: in the top half one joined by a line (lines and points),
// in the bottom half one with error bars and caps. Their true centres (on whole pixels when
// crisp).
struct LinesAndBars {
    std::vector<QPointF> joined, barred;
};
LinesAndBars drawLinesAndBars(Canvas& canvas, bool crisp, MarkerStyle onLine, MarkerStyle onBar) {
    LinesAndBars drawn;
    for (int i = 0; i < 9; ++i) {
        const double x = 30 + 45 * i + (crisp ? 0 : 0.37 * i);
        drawn.joined.emplace_back(x, 80 + 40 * std::sin(i * 0.8) + (crisp ? 0 : 0.21 * i));
        drawn.barred.emplace_back(x + 10, 220 + 15 * std::cos(i * 0.6) + (crisp ? 0 : 0.33));
    }
    const std::vector<QPointF>& joined = drawn.joined;
    canvas.pen(kBlue, 1.5);
    for (std::size_t i = 0; i + 1 < joined.size(); ++i)
        canvas.line(joined[i].x(), joined[i].y(), joined[i + 1].x(), joined[i + 1].y());
    for (const QPointF& c : joined)
        canvas.marker(onLine.kind, onLine.filled, c.x(), c.y(), onLine.size, kBlue);
    for (std::size_t i = 0; i < drawn.barred.size(); ++i) {
        const QPointF& c = drawn.barred[i];
        const double below = 12 + 3 * double(i % 4), above = 18 - 2 * double(i % 3);
        canvas.pen(kBlue, 1);
        canvas.line(c.x(), c.y() - above, c.x(), c.y() + below);
        canvas.line(c.x() - 4, c.y() - above, c.x() + 4, c.y() - above);
        canvas.line(c.x() - 4, c.y() + below, c.x() + 4, c.y() + below);
        canvas.marker(onBar.kind, onBar.filled, c.x(), c.y(), onBar.size, kBlue);
    }
    return drawn;
}

} // namespace

TEST(Markers, EveryShapeIsFoundAtItsCentre) {
    const struct {
        Marker kind;
        bool filled;
    } shapes[] = {
        {Marker::Circle, true},
        {Marker::Circle, false},
        {Marker::Square, true},
        {Marker::Square, false},
        {Marker::Diamond, true},
        {Marker::Diamond, false},
        {Marker::Triangle, true},
        {Marker::Triangle, false},
        {Marker::Plus, false},
        {Marker::Cross, false},
        {Marker::Star, false},
        {Marker::Pentagon, true},
        {Marker::FivePointStar, true},
        {Marker::EquilateralTriangle, true},
        {Marker::EquilateralTriangle, false},
    };
    const int sizes[] = {5, 9, 13, 21};
    const Drawing drawings[] = {Drawing::Crisp, Drawing::AntiAliased, Drawing::Jpeg};
    unsigned seed = 1;
    for (const auto& shape : shapes)
        for (int size : sizes)
            for (Drawing drawing : drawings) {
                const double spacing = 3.0 * size + 8;
                const bool crisp = drawing == Drawing::Crisp;
                std::vector<QPointF> truth = scatteredCentres(6, 4, spacing, crisp, seed++);
                Canvas canvas(int(spacing * 7), int(spacing * 5), !crisp);
                const double stroke = size < 9 ? 1.0 : 1.5;
                for (const QPointF& c : truth)
                    canvas.marker(shape.kind, shape.filled, c.x(), c.y(), size, kBlue, stroke);
                const Raster raster = finish(canvas, drawing);
                const bool regular = shape.kind == Marker::Pentagon ||
                                     shape.kind == Marker::FivePointStar ||
                                     shape.kind == Marker::EquilateralTriangle;
                if (crisp)
                    for (QPointF& c : truth)
                        c = regular ? drawnCentreOfInk(raster, c, size)
                                    : drawnCentre(raster, c, size);
                const MarkerResult found =
                    findMarkers(raster, recognitionFor(kBlue, drawing),
                                QRect(0, 0, raster.width(), raster.height()));
                const Match m = match(truth, found.centres);
                SCOPED_TRACE(testing::Message()
                             << "shape " << int(shape.kind)
                             << (shape.filled ? " filled" : " hollow") << ", size " << size
                             << ", drawing " << int(drawing) << ":" << m.report);
                EXPECT_EQ(m.missed, 0);
                EXPECT_EQ(m.extra, 0);
                // JPEG leaves little of the point of a 5-pixel triangle drawn with a 1-pixel pen.
                // A regular shape drawn crisp, or 5 pixels wide, is too ragged to show that its
                // ink spreads evenly about its centre: the middle of its box is taken, up to a
                // pixel off.
                const double near = regular && (crisp || size == 5)         ? 1.0
                                    : size == 5 && drawing == Drawing::Jpeg ? 0.35
                                                                            : 0.25;
                EXPECT_LE(m.worst, near);
                EXPECT_NEAR(found.size, size, 2);
            }
}

TEST(Markers, TouchingAndOverlappingMarkersAreToldApart) {
    // Pairs at 0.8, 0.5, 0.38-0.25 and 0.17 of a marker apart (the last drawn as one shape a
    // little longer than a marker), and clusters of three, among single markers that show the
    // marker's size and shape.
    const struct {
        Marker kind;
        bool filled;
    } shapes[] = {{Marker::Circle, true},
                  {Marker::Square, false},
                  {Marker::Triangle, true},
                  {Marker::Plus, false}};
    for (const auto& shape : shapes)
        for (Drawing drawing : {Drawing::AntiAliased, Drawing::Jpeg}) {
            const double size = 13;
            std::vector<QPointF> truth = singlesRow();
            const auto group = [&](QPointF at, std::vector<QPointF> offsets) {
                for (const QPointF& o : offsets)
                    truth.push_back(at + o * size);
            };
            group({40.4, 100.2}, {{0, 0}, {0.8, 0}});
            group({120.7, 100.9}, {{0, 0}, {0.5, 0.3}});
            group({200.2, 100.4}, {{0, 0}, {0, 0.8}});
            group({60.6, 170.3}, {{0, 0}, {0.8, 0}, {0.4, 0.7}});
            group({180.1, 170.8}, {{0, 0}, {0.7, 0.2}, {1.4, 0.4}});
            group({280.3, 100.6}, {{0, 0}, {0.17, 0.02}});
            group({290.8, 170.2}, {{0, 0}, {0.1, 0.13}});
            group({60.5, 235.3}, {{0, 0}, {0.38, 0.1}});
            group({160.2, 236.1}, {{0, 0}, {0.25, 0.1}});
            group({260.7, 235.8}, {{0, 0}, {0.3, -0.2}});
            Canvas canvas(340, 280, true);
            for (const QPointF& c : truth)
                canvas.marker(shape.kind, shape.filled, c.x(), c.y(), size, kMarkerRed);
            const Match m = foundIn(finish(canvas, drawing), kMarkerRed, drawing, truth);
            SCOPED_TRACE(testing::Message() << "shape " << int(shape.kind) << ", drawing "
                                            << int(drawing) << ":" << m.report);
            EXPECT_EQ(m.missed, 0);
            EXPECT_EQ(m.extra, 0);
            EXPECT_LE(m.worst, 1.0);
        }
}

TEST(Markers, PartlyHiddenUnderAnotherSeries) {
    // Orange circles, each with a blue one drawn over a tenth to a third of it on some side,
    // among whole ones: each centre where the circle is, not where its ink that shows is.
    constexpr Colour kOrange = 0x000E7FFF;
    for (Drawing drawing : {Drawing::AntiAliased, Drawing::Jpeg}) {
        SCOPED_TRACE(int(drawing));
        const double size = 13;
        std::vector<QPointF> truth = singlesRow(), over;
        for (int i = 0; i < 8; ++i) {
            const QPointF c(30.7 + 40 * i, 90.2 + (i % 3) * 0.4);
            const double angle = 0.8 * i, away = (0.55 + 0.04 * i) * size;
            truth.push_back(c);
            over.push_back(c + away * QPointF(std::cos(angle), std::sin(angle)));
        }
        Canvas canvas(340, 130, true);
        for (const QPointF& c : truth)
            canvas.marker(Marker::Circle, true, c.x(), c.y(), size, kOrange);
        for (const QPointF& c : over)
            canvas.marker(Marker::Circle, true, c.x(), c.y(), size, kBlue);
        const Match m = foundIn(finish(canvas, drawing), kOrange, drawing, truth);
        SCOPED_TRACE(m.report);
        EXPECT_EQ(m.missed, 0);
        EXPECT_EQ(m.extra, 0);
        EXPECT_LE(m.worst, 0.5);
    }
}

TEST(Markers, OneScanLeavesNothingToTheNext) {
    // Red and orange circles partly on one another: the orange ones found alike whether or not
    // the red ones were looked for just before (what a scan works out for each colour is its
    // own).
    constexpr Colour kOrange = 0x000E7FFF;
    Canvas canvas(340, 130, true);
    for (int i = 0; i < 8; ++i) {
        canvas.marker(Marker::Circle, true, 30.7 + 40 * i, 40.2, 13, kOrange);
        canvas.marker(Marker::Circle, true, 38.1 + 40 * i, 45.6 + i % 3, 13, kMarkerRed);
        canvas.marker(Marker::Circle, true, 30.3 + 40 * i, 90.6, 13, kOrange);
    }
    const Raster raster = finish(canvas, Drawing::AntiAliased);
    const QRect all(0, 0, raster.width(), raster.height());
    const Recognition orange = recognitionFor(kOrange, Drawing::AntiAliased);
    const std::vector<QPointF> alone = findMarkers(raster, orange, all).centres;
    findMarkers(raster, recognitionFor(kMarkerRed, Drawing::AntiAliased), all);
    const std::vector<QPointF> after = findMarkers(raster, orange, all).centres;
    ASSERT_EQ(alone.size(), 16u);
    EXPECT_EQ(after, alone);
}

TEST(Markers, LinesThroughMarkersGiveNoPoints) {
    // A series joined by a line (lines and points), and markers with error bars and caps: one
    // point per marker, on it.
    for (Drawing drawing : {Drawing::Crisp, Drawing::AntiAliased, Drawing::Jpeg}) {
        const bool crisp = drawing == Drawing::Crisp;
        Canvas canvas(420, 300, !crisp);
        const auto [joined, barred] =
            drawLinesAndBars(canvas, crisp, {Marker::Circle, true, 11}, {Marker::Square, true, 9});
        const Raster raster = finish(canvas, drawing);
        std::vector<QPointF> truth = joined;
        truth.insert(truth.end(), barred.begin(), barred.end());
        if (crisp)
            for (QPointF& c : truth)
                c = QPointF(std::round(c.x()), std::round(c.y()));
        // Circles and squares are two series here, each found in its own half.
        const Recognition r = recognitionFor(kBlue, drawing);
        MarkerResult top = findMarkers(raster, r, QRect(0, 0, 420, 150));
        const MarkerResult bottom = findMarkers(raster, r, QRect(0, 150, 420, 150));
        top.centres.insert(top.centres.end(), bottom.centres.begin(), bottom.centres.end());
        const Match m = match(truth, top.centres);
        SCOPED_TRACE(testing::Message() << "drawing " << int(drawing) << ":" << m.report);
        EXPECT_EQ(m.missed, 0);
        EXPECT_EQ(m.extra, 0);
        EXPECT_LE(m.worst, 0.6);
    }
}

TEST(Markers, MarkersOnLinesOfTheirColour) {
    // Hollow markers and the strokes + and x on a line of their colour that joins them (no
    // marker stands alone to learn their shape from), filled triangles on one (their thin
    // corners are lost with the line), and markers on error bars with caps: one point per
    // marker, on it. (A + on an upright error bar, whose bar runs along its upright stroke,
    // and a triangle on one are found, but up to a few pixels off: not asked here.)
    const struct {
        Marker kind;
        bool filled, barred;
    } cases[] = {{Marker::Circle, false, true},    {Marker::Square, false, true},
                 {Marker::Triangle, false, false}, {Marker::Plus, false, false},
                 {Marker::Cross, false, true},     {Marker::Triangle, true, false}};
    for (const auto& c : cases)
        for (Drawing drawing : {Drawing::AntiAliased, Drawing::Jpeg}) {
            SCOPED_TRACE(testing::Message()
                         << "shape " << int(c.kind) << ", drawing " << int(drawing));
            Canvas canvas(420, 300, true);
            const MarkerStyle style{c.kind, c.filled, 11};
            const auto [joined, barred] = drawLinesAndBars(canvas, false, style, style);
            const Raster raster = finish(canvas, drawing);
            const Recognition r = recognitionFor(kBlue, drawing);
            const Match top = match(joined, findMarkers(raster, r, QRect(0, 0, 420, 150)).centres);
            SCOPED_TRACE(top.report);
            EXPECT_EQ(top.missed, 0);
            EXPECT_EQ(top.extra, 0);
            EXPECT_LE(top.worst, 1.0);
            if (!c.barred) continue;
            const Match bottom =
                match(barred, findMarkers(raster, r, QRect(0, 150, 420, 150)).centres);
            SCOPED_TRACE(bottom.report);
            EXPECT_EQ(bottom.missed, 0);
            EXPECT_EQ(bottom.extra, 0);
            EXPECT_LE(bottom.worst, 0.6);
        }
}

TEST(Markers, HollowMarkersOnALongLine) {
    // One series of hollow circles joined by a line across a wide chart: a single shape, too
    // large to be looked at as one blob, and none of a marker's size.
    Canvas canvas(760, 420, true);
    std::vector<QPointF> truth;
    for (int i = 0; i < 15; ++i)
        truth.emplace_back(30.4 + 49.3 * i,
                           210.6 + 160 * std::sin(i * 0.45) + 9 * std::sin(i * 1.7));
    canvas.pen(kBlue, 1.5);
    for (std::size_t i = 0; i + 1 < truth.size(); ++i)
        canvas.line(truth[i].x(), truth[i].y(), truth[i + 1].x(), truth[i + 1].y());
    for (const QPointF& c : truth)
        canvas.marker(Marker::Circle, false, c.x(), c.y(), 13, kBlue);
    const Match m =
        foundIn(finish(canvas, Drawing::AntiAliased), kBlue, Drawing::AntiAliased, truth);
    SCOPED_TRACE(m.report);
    EXPECT_EQ(m.missed, 0);
    EXPECT_EQ(m.extra, 0);
    EXPECT_LE(m.worst, 0.5);
}

TEST(Markers, APlainCurveGivesNoPoints) {
    // A curve with no markers on it, read for markers: its bends are no markers.
    for (Drawing drawing : {Drawing::AntiAliased, Drawing::Jpeg}) {
        Canvas canvas(1200, 800, true);
        canvas.pen(kBlue, 2);
        canvas.curve([](double x) { return 400 + 300 * std::sin(x / 90); }, 20, 1180);
        const Raster raster = finish(canvas, drawing);
        EXPECT_TRUE(findMarkers(raster, recognitionFor(kBlue, drawing),
                                QRect(0, 0, raster.width(), raster.height()))
                        .centres.empty())
            << int(drawing);
    }
}

TEST(Markers, TextOfTheMarkerColourGivesNoPoints) {
    Canvas canvas(360, 200, true);
    std::vector<QPointF> truth;
    for (int i = 0; i < 10; ++i)
        truth.emplace_back(25.4 + 32 * i, 60.3 + 25 * std::sin(i * 0.9));
    for (const QPointF& c : truth)
        canvas.marker(Marker::Circle, false, c.x(), c.y(), 11, kMarkerRed);
    canvas.pen(kMarkerRed, 1.2);
    canvas.word(30, 150, 12, 8); // a label of the series' colour
    canvas.pen(kTextBlack, 1.2);
    canvas.word(200, 150, 12, 6); // and black text beside it
    const Raster raster = canvas.finish();
    const MarkerResult found = findMarkers(raster, recognitionFor(kMarkerRed, Drawing::AntiAliased),
                                           QRect(0, 0, 360, 200));
    const Match m = match(truth, found.centres);
    SCOPED_TRACE(m.report);
    EXPECT_EQ(m.missed, 0);
    EXPECT_EQ(m.extra, 0);
    EXPECT_LE(m.worst, 0.25);
}

// A legend inside the plot: a series' sample marker with its label beside it gives no point;
// every data marker does, also one with a black marker of another series right beside it.
TEST(Markers, LegendSamplesGiveNoPoints) {
    for (const Drawing drawing : {Drawing::Crisp, Drawing::AntiAliased, Drawing::Jpeg}) {
        SCOPED_TRACE(int(drawing));
        Canvas canvas(400, 240, drawing != Drawing::Crisp);
        std::vector<QPointF> truth;
        for (int i = 0; i < 10; ++i)
            truth.emplace_back(30.3 + 22 * i, 150.6 + 40 * std::sin(i * 0.7));
        for (const QPointF& c : truth)
            canvas.marker(Marker::Circle, true, c.x(), c.y(), 11, kMarkerRed);
        canvas.marker(Marker::Circle, true, truth[4].x() + 26, truth[4].y(), 11, kTextBlack);
        // The legend: a frame, and for two series a sample and a black label.
        canvas.pen(0x00CCCCCC, 1);
        canvas.line(250, 20, 390, 20);
        canvas.line(250, 90, 390, 90);
        canvas.line(250, 20, 250, 90);
        canvas.line(390, 20, 390, 90);
        canvas.marker(Marker::Circle, true, 268, 40, 11, kMarkerRed);
        canvas.marker(Marker::Circle, true, 268, 70, 11, kBlue);
        canvas.pen(kTextBlack, 1.2);
        canvas.word(290, 35, 10, 5);
        canvas.word(290, 65, 10, 6);
        const Raster raster = finish(canvas, drawing);
        const MarkerResult found =
            findMarkers(raster, recognitionFor(kMarkerRed, drawing), QRect(0, 0, 400, 240));
        const Match m = match(truth, found.centres);
        SCOPED_TRACE(m.report);
        EXPECT_EQ(m.missed, 0);
        EXPECT_EQ(m.extra, 0);
    }
}

// Translucent markers (dense scatter plots draw them so): where two overlap they are darker than
// the colour picked from one alone; each still gives its point.
TEST(Markers, TranslucentMarkersOverlapping) {
    Canvas canvas(400, 240, true);
    std::vector<QPointF> truth;
    for (int i = 0; i < 12; ++i)
        truth.emplace_back(30.3 + 28 * i, 120.6 + 50 * std::sin(i * 0.7));
    truth.emplace_back(truth[3].x() + 6.2, truth[3].y() + 2.1);
    truth.emplace_back(truth[7].x() + 5.1, truth[7].y() - 4.3);
    canvas.painter.setPen(Qt::NoPen);
    canvas.painter.setBrush(QColor(31, 119, 180, 128));
    for (const QPointF& c : truth)
        canvas.painter.drawEllipse(c + QPointF(0.5, 0.5), 5.5, 5.5);
    const Raster raster = canvas.finish();
    // The colour picked from a marker alone: half the blue over white.
    const MarkerResult found = findMarkers(raster, recognitionFor(0x00DABB8F, Drawing::AntiAliased),
                                           QRect(0, 0, 400, 240));
    const Match m = match(truth, found.centres);
    SCOPED_TRACE(m.report);
    EXPECT_EQ(m.missed, 0);
    EXPECT_EQ(m.extra, 0);
    EXPECT_LE(m.worst, 0.25);
}

// Neighbouring colours of a palette (red circles, orange crosses), anti-aliased, through JPEG,
// and enlarged smoothly by half: each colour gives its own markers only.
TEST(Markers, NeighbouringColoursStayApart) {
    constexpr Colour kRed = 0x002827D6, kOrange = 0x000E7FFF;
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Canvas canvas(420, 260, true);
        std::vector<QPointF> circles, crosses;
        for (int i = 0; i < 12; ++i) {
            circles.emplace_back(25.3 + 32 * i, 90.6 + 40 * std::sin(i * 0.8));
            crosses.emplace_back(37.7 + 32 * i, 170.4 + 40 * std::cos(i * 0.6));
        }
        for (const QPointF& c : circles)
            canvas.marker(Marker::Circle, true, c.x(), c.y(), 11, kRed);
        for (const QPointF& c : crosses)
            canvas.marker(Marker::Cross, false, c.x(), c.y(), 11, kOrange, 1.8);
        QTemporaryDir dir;
        Raster raster = kind == 1 ? canvas.finishAsJpeg(60, dir.path()) : canvas.finish();
        if (kind == 2) {
            const QImage large =
                toQImage(raster).scaled(630, 390, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            raster = fromQImage(large.convertToFormat(QImage::Format_RGB32));
            for (std::vector<QPointF>* list : {&circles, &crosses})
                for (QPointF& c : *list)
                    c = QPointF(1.5 * c.x() + 0.25, 1.5 * c.y() + 0.25);
        }
        const QRect all(0, 0, raster.width(), raster.height());
        for (const auto& [colour, truth] :
             {std::pair(kRed, &circles), std::pair(kOrange, &crosses)}) {
            const MarkerResult found =
                findMarkers(raster, recognitionFor(colour, Drawing::AntiAliased), all);
            const Match m = match(*truth, found.centres);
            SCOPED_TRACE(m.report);
            EXPECT_EQ(m.missed, 0);
            EXPECT_EQ(m.extra, 0);
        }
    }
}
