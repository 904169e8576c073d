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
constexpr Colour kRed = 0x002827D6;
constexpr Colour kBlack = 0x00000000;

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

} // namespace

TEST(Markers, EveryShapeIsFoundAtItsCentre) {
    const struct {
        Marker kind;
        bool filled;
    } shapes[] = {
        {Marker::Circle, true},   {Marker::Circle, false},   {Marker::Square, true},
        {Marker::Square, false},  {Marker::Diamond, true},   {Marker::Diamond, false},
        {Marker::Triangle, true}, {Marker::Triangle, false}, {Marker::Plus, false},
        {Marker::Cross, false},   {Marker::Star, false},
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
                if (crisp)
                    for (QPointF& c : truth)
                        c = drawnCentre(raster, c, size);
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
                EXPECT_LE(m.worst, size == 5 && drawing == Drawing::Jpeg ? 0.35 : 0.25);
                EXPECT_NEAR(found.size, size, 2);
            }
}
