// The automatic scan over a large chart, against one plain pass over the same pixels.
#include "autodigit/engine.h"
#include "bench.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace quorvex;

namespace {

// The baseline of the scan benchmarks: one plain sequential pass that reads every pixel once.
void plainPass(const Raster& r, Colour colour) {
    std::size_t matches = 0;
    for (int y = 0; y < r.height(); ++y) {
        const Colour* row = r.row(y);
        for (int x = 0; x < r.width(); ++x)
            matches += row[x] == colour;
    }
    if (matches == 0) std::abort();
}

// White, a one-pixel sine in the curve colour, and (for the grid case) grid lines in the same
// colour every 500 pixels.
Raster chart(bool grid) {
    const int width = 10000, height = 8000;
    Raster r(width, height, PixelFormat::Bit24, kWhite);
    const Colour curve = kRed;
    if (grid) {
        for (int y = 250; y < height; y += 500)
            for (int x = 0; x < width; ++x)
                r.setPixelRaw(x, y, curve);
        for (int x = 250; x < width; x += 500)
            for (int y = 0; y < height; ++y)
                r.setPixelRaw(x, y, curve);
    }
    int previous = -1;
    for (int x = 0; x < width; ++x) {
        const int y = static_cast<int>(height / 2 + height / 3 * std::sin(x / 900.0));
        const int from = previous < 0 ? y : std::min(previous, y),
                  to = previous < 0 ? y : std::max(previous, y);
        for (int row = from; row <= to; ++row)
            r.setPixelRaw(x, row, curve);
        previous = y;
    }
    return r;
}

void scanBenchmark(const char* name, RecognitionMode mode, bool grid) {
    const Raster r = chart(grid);
    ScanSettings s;
    s.recognition.mode = mode;
    s.recognition.subPixel = true;
    s.recognition.curve = kRed;
    s.recognition.interval = 20;
    s.recognition.side = IntervalSide::Both;
    s.area = {0, 0, r.width() - 1, r.height() - 1};
    s.selfCorrection = true;
    s.oneValued = true;
    GridLines lines;
    if (grid) {
        s.grid.searchOn = true;
        findHorizontalLines(r, kRed, s.area, 0, s.grid, lines);
    }
    std::size_t points = 0;
    const bench::Pair t = bench::compare(
        3,
        [&] {
            points = 0;
            GridLines found = lines;
            if (grid) findHorizontalLines(r, kRed, s.area, 0, s.grid, found);
            scanArea(
                r, s, found, [&](int, double) { ++points; }, [](int) { return true; });
        },
        [&] { plainPass(r, kRed); });
    if (points == 0) std::abort();
    const double gigabytes = double(r.width()) * r.height() * sizeof(Colour) / 1e9;
    std::printf("%s ratio=%.3f ms=%.1f baseline_ms=%.1f points=%zu plain_pass_gb_s=%.1f\n", name,
                t.ms / t.baselineMs, t.ms, t.baselineMs, points, gigabytes / (t.baselineMs / 1e3));
}

const bench::Register scanExact("scan_exact",
                                [] { scanBenchmark("scan_exact", RecognitionMode::Exact, false); });
const bench::Register scanInterval("scan_interval", [] {
    scanBenchmark("scan_interval", RecognitionMode::Interval, false);
});
const bench::Register scanDistance("scan_distance", [] {
    scanBenchmark("scan_distance", RecognitionMode::Distance, false);
});
const bench::Register scanGrid("scan_grid",
                               [] { scanBenchmark("scan_grid", RecognitionMode::Exact, true); });

// A white picture with a black grid every 400 pixels, drawn anti-aliased.
QImage gridCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    for (int x = 400; x < width; x += 400)
        p.drawLine(QPointF(x, 0), QPointF(x, height));
    for (int y = 400; y < height; y += 400)
        p.drawLine(QPointF(0, y), QPointF(width, y));
    return image;
}

// A real chart at 10000 x 8000, drawn anti-aliased: black axes through the middle with tick
// marks and tick labels, a black grid every 400 pixels, a legend box with line samples and
// labels, and two black curves. The distance scan leaves out lines, ticks, text and legend and
// follows one curve; the baseline is the plain pass of the benchmarks above.
Raster realChart() {
    const int width = 10000, height = 8000;
    QImage image = gridCanvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 6));
    p.drawLine(QPointF(0, height / 2.0), QPointF(width, height / 2.0));
    p.drawLine(QPointF(width / 2.0, 0), QPointF(width / 2.0, height));
    // Tick marks and labels drawn as strokes (no fonts): a "0"-like ring and a "7"-like hook.
    p.setPen(QPen(Qt::black, 5));
    for (int x = 200; x < width; x += 400) {
        p.drawLine(QPointF(x, height / 2.0 - 30), QPointF(x, height / 2.0 + 30));
        p.drawEllipse(QRectF(x - 40, height / 2.0 + 60, 40, 70));
        p.drawPolyline(
            QPolygonF({QPointF(x + 10, height / 2.0 + 60), QPointF(x + 50, height / 2.0 + 60),
                       QPointF(x + 20, height / 2.0 + 130)}));
    }
    // The legend: a box with two samples and their labels.
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRectF(8000, 600, 1500, 600));
    p.setPen(QPen(Qt::black, 6));
    for (int k = 0; k < 2; ++k) {
        const double y = 800 + 250 * k;
        p.drawLine(QPointF(8100, y), QPointF(8500, y));
        for (int c = 0; c < 4; ++c)
            p.drawEllipse(QRectF(8600 + 110 * c, y - 50, 70, 100));
    }
    QPainterPath first, second;
    for (int x = 0; x <= width; x += 4) {
        const double y1 = height / 2.0 + height / 3.0 * std::sin(x / 900.0);
        const double y2 = height / 2.0 + height / 4.0 * std::cos(x / 1300.0);
        if (x == 0) {
            first.moveTo(x, y1);
            second.moveTo(x, y2);
        } else {
            first.lineTo(x, y1);
            second.lineTo(x, y2);
        }
    }
    p.setPen(QPen(Qt::black, 6));
    p.drawPath(first);
    p.drawPath(second);
    p.end();
    return fromQImage(image);
}

// The distance scan of a whole raster for a colour.
ScanSettings distanceScan(const Raster& r, Colour colour) {
    ScanSettings s;
    s.recognition.mode = RecognitionMode::Distance;
    s.recognition.tolerance = 25;
    s.recognition.subPixel = true;
    s.recognition.curve = colour;
    s.area = {0, 0, r.width() - 1, r.height() - 1};
    return s;
}

// A scan against the plain pass; `points` counts the scan's points.
bench::Pair timedScan(const Raster& r, const ScanSettings& s, std::size_t& points) {
    return bench::compare(
        3,
        [&] {
            points = 0;
            scanArea(
                r, s, {}, [&](double, double) { ++points; }, [](int) { return true; });
        },
        [&] { plainPass(r, s.recognition.curve); });
}

const bench::Register scanReal("scan_real", [] {
    const Raster r = realChart();
    std::size_t points = 0;
    const bench::Pair t = timedScan(r, distanceScan(r, kBlack), points);
    if (points < 9000) std::abort();
    std::printf("scan_real ratio=%.3f ms=%.1f baseline_ms=%.1f points=%zu\n", t.ms / t.baselineMs,
                t.ms, t.baselineMs, points);
});

// A scatter plot at 10000 x 8000, drawn anti-aliased: 20000 filled blue circles 9 pixels
// across at random places (some touching or overlapping), a black grid every 400 pixels. The
// markers scan finds each; the baseline is the plain pass of the benchmarks above.
Raster scatterChart(std::vector<QPointF>& centres) {
    const int width = 10000, height = 8000;
    QImage image = gridCanvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x77, 0xB4));
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    centres.clear();
    for (int i = 0; i < 20000; ++i) {
        const QPointF c(20 + next() * (width - 40), 20 + next() * (height - 40));
        centres.push_back(c);
        p.drawEllipse(c + QPointF(0.5, 0.5), 4.5, 4.5);
    }
    p.end();
    return fromQImage(image);
}

const bench::Register scanMarkers("scan_markers", [] {
    std::vector<QPointF> centres;
    const Raster r = scatterChart(centres);
    ScanSettings s = distanceScan(r, 0x00B4771F);
    s.recognition.markers = true;
    std::size_t points = 0;
    const bench::Pair t = timedScan(r, s, points);
    // Markers drawn on one another show as one; nearly all are found.
    if (points < 19000 || points > 20000) std::abort();
    std::printf("scan_markers ratio=%.3f ms=%.1f baseline_ms=%.1f points=%zu of %zu markers\n",
                t.ms / t.baselineMs, t.ms, t.baselineMs, points, centres.size());
});

} // namespace
