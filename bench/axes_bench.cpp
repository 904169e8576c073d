// Finding the axes of a 2000 x 1500 raster chart (lines, ticks, tick labels read by OCR) on one
// core, against reading the same chart from its PNG file. The OCR model is loaded once before,
// as the window keeps its reader.
#include "autodigit/raster_axes.h"
#include "bench.h"
#include "image/image_file.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>

using namespace quorvex;

namespace {

// A plotting program's chart at print resolution: a frame, ticks with labels under the X axis
// and left of the Y axis (a log Y axis), a grid and two curves.
QImage largeChart() {
    QImage image(2000, 1500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(QUORVEX_FONT_FILE));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0, QStringLiteral("DejaVu Sans")));
    font.setPixelSize(34);
    p.setFont(font);
    const double left = 250, right = 1880, top = 120, bottom = 1310;
    p.setPen(QPen(QColor(210, 210, 210), 2));
    for (int i = 0; i <= 10; ++i) {
        const double x = left + (right - left) * i / 10, y = top + (bottom - top) * i / 4;
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
        if (i <= 4) p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRectF(left, top, right - left, bottom - top));
    for (int i = 0; i <= 10; ++i) {
        const double x = left + (right - left) * i / 10;
        p.drawLine(QPointF(x, bottom), QPointF(x, bottom + 15));
        p.drawText(QRectF(x - 100, bottom + 25, 200, 50), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(5 * i));
    }
    for (int i = 0; i <= 4; ++i) {
        const double y = bottom - (bottom - top) * i / 4;
        p.drawLine(QPointF(left, y), QPointF(left - 15, y));
        p.drawText(QRectF(left - 230, y - 25, 200, 50), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(std::pow(10.0, i - 1)));
    }
    p.setPen(QPen(QColor(31, 119, 180), 4));
    p.drawLine(QPointF(left + 40, bottom - 100), QPointF(right - 40, top + 80));
    p.setPen(QPen(QColor(214, 39, 40), 4));
    p.drawLine(QPointF(left + 40, top + 300), QPointF(right - 40, bottom - 200));
    return image;
}

const bench::Register findAxes("find_axes", [] {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    if (!largeChart().save(path)) std::abort();
    const Raster raster = readBuiltIn(path);
    LabelReader reader;
    if (!reader.ok()) {
        std::fprintf(stderr, "find_axes: the OCR model (tesseract-ocr-eng) is missing\n");
        std::abort();
    }
    const bench::Pair times = bench::compare(
        3,
        [&] {
            const AxesFound axes = findAxesInRaster(raster, reader);
            if (!axes.ok || axes.calibration.yTransfer != 1) {
                std::fprintf(stderr, "find_axes: %s\n", qPrintable(axes.reason));
                std::abort();
            }
        },
        [&] {
            if (readBuiltIn(path).width() != 2000) std::abort();
        });
    bench::report("find_axes", times.ms, times.baselineMs);
});

} // namespace
