// The axes of raster charts found by themselves: lines, ticks and the tick labels read by OCR,
// on charts drawn by the tests with a font of their own and on the corpus charts with their
// true calibrations. A chart that cannot be read is refused, never calibrated wrongly.
#include "autodigit/raster_axes.h"
#include "charts.h"
#include "image/image_file.h"
#include "image/vector_page.h"
#include "test_paths.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quorvex;

namespace {

QString testFont() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(QUORVEX_TEST_DATA) +
                                                         "/fonts/DejaVuSans.ttf");
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

LabelReader& reader() {
    static LabelReader r;
    return r;
}

// A chart drawn like a plotting program's: a frame (or only the two axes), ticks with labels
// under the X axis and left of the Y axis, a curve. `xLabel(i)`/`yLabel(i)` give the labels of
// the ticks, `xTicks`/`yTicks` where they stand (pixels).
struct ChartSpec {
    std::vector<double> xTicks, yTicks;
    std::function<QString(int)> xLabel, yLabel;
    bool frame = true;
    bool ticksInside = false;
    bool antiAliased = true;
    int fontPixels = 12;
    bool yLabelsTurned = false; // written upright, read from bottom to top
    // Texts where plotting programs print an axis's factor: above the Y axis, and under the X
    // labels at the axis's right end.
    QString yCorner = {}, xCorner = {};
    // Unlabelled minor ticks halfway between, ticks on the top and right sides too, and the
    // chart saved as a JPEG of this quality (0: not).
    bool minorTicks = false, mirrored = false;
    int jpegQuality = 0;
    int magnified = 1;   // the chart enlarged this many times at the end (a chart for print)
    bool blocky = false; // enlarged by repeating pixels (a screenshot zoomed in)
};

// A label in a box: "10^3" is drawn as 10 with a smaller raised 3.
void drawLabel(QPainter& p, const QRectF& box, Qt::Alignment align, const QString& text) {
    const qsizetype caret = text.indexOf('^');
    if (caret < 0) {
        p.drawText(box, align, text);
        return;
    }
    const QString base = text.left(caret), raised = text.mid(caret + 1);
    const QFont font = p.font();
    QFont small = font;
    small.setPixelSize(font.pixelSize() * 7 / 10);
    const QFontMetricsF big(font), little(small);
    const double width = big.horizontalAdvance(base) + little.horizontalAdvance(raised);
    const double x = align & Qt::AlignRight     ? box.right() - width
                     : align & Qt::AlignHCenter ? box.center().x() - width / 2
                                                : box.left();
    const double baseline =
        align & Qt::AlignTop ? box.top() + big.ascent() : box.center().y() + big.ascent() / 2;
    p.drawText(QPointF(x, baseline), base);
    p.setFont(small);
    p.drawText(QPointF(x + big.horizontalAdvance(base), baseline - 0.45 * big.ascent()), raised);
    p.setFont(font);
}

Raster drawChart(const ChartSpec& spec) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, spec.antiAliased);
    QFont font(testFont());
    font.setPixelSize(spec.fontPixels);
    p.setFont(font);
    const double left = 80, right = 600, top = 40, bottom = 420;
    p.setPen(QPen(Qt::black, 1));
    // Pixel centres lie at whole coordinates plus a half for the painter.
    const auto at = [](double x, double y) { return QPointF(x + 0.5, y + 0.5); };
    p.drawLine(at(left, bottom), at(right, bottom));
    p.drawLine(at(left, top), at(left, bottom));
    if (spec.frame) {
        p.drawLine(at(left, top), at(right, top));
        p.drawLine(at(right, top), at(right, bottom));
    }
    const double tick = spec.ticksInside ? -5 : 5;
    for (std::size_t i = 0; i < spec.xTicks.size(); ++i) {
        const double x = spec.xTicks[i];
        p.drawLine(at(x, bottom), at(x, bottom + tick));
        drawLabel(p, QRectF(x - 40, bottom + 9, 81, 20), Qt::AlignHCenter | Qt::AlignTop,
                  spec.xLabel(int(i)));
    }
    for (std::size_t i = 0; i < spec.yTicks.size(); ++i) {
        const double y = spec.yTicks[i];
        p.drawLine(at(left, y), at(left - tick, y));
        if (spec.yLabelsTurned) {
            p.save();
            p.translate(left - 9 - 0.6 * spec.fontPixels, y + 0.5);
            p.rotate(-90);
            p.drawText(QRectF(-40, -0.6 * spec.fontPixels, 80, 1.2 * spec.fontPixels),
                       Qt::AlignCenter, spec.yLabel(int(i)));
            p.restore();
        } else {
            drawLabel(p, QRectF(left - 90, y - 10, 81, 21), Qt::AlignRight | Qt::AlignVCenter,
                      spec.yLabel(int(i)));
        }
    }
    if (!spec.yCorner.isEmpty())
        drawLabel(p, QRectF(left, top - 24, 200, 20), Qt::AlignLeft | Qt::AlignBottom,
                  spec.yCorner);
    if (!spec.xCorner.isEmpty())
        drawLabel(p, QRectF(right - 200, bottom + 32, 201, 20), Qt::AlignRight | Qt::AlignTop,
                  spec.xCorner);
    if (spec.minorTicks) {
        for (std::size_t i = 0; i + 1 < spec.xTicks.size(); ++i) {
            const double x = (spec.xTicks[i] + spec.xTicks[i + 1]) / 2;
            p.drawLine(at(x, bottom), at(x, bottom + tick / 2));
        }
        for (std::size_t i = 0; i + 1 < spec.yTicks.size(); ++i) {
            const double y = (spec.yTicks[i] + spec.yTicks[i + 1]) / 2;
            p.drawLine(at(left, y), at(left - tick / 2, y));
        }
    }
    if (spec.mirrored) {
        for (const double x : spec.xTicks)
            p.drawLine(at(x, top), at(x, top - tick));
        for (const double y : spec.yTicks)
            p.drawLine(at(right, y), at(right + tick, y));
    }
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(at(left + 20, bottom - 30), at(right - 20, top + 30));
    p.end();
    if (spec.jpegQuality > 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", spec.jpegQuality);
        image = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    }
    if (spec.magnified > 1)
        image = image.scaled(image.size() * spec.magnified, Qt::IgnoreAspectRatio,
                             spec.blocky ? Qt::FastTransformation : Qt::SmoothTransformation);
    return fromQImage(image);
}

// Ticks every `step` pixels from `from`.
std::vector<double> ticks(double from, double step, int count) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i)
        t.push_back(from + step * i);
    return t;
}

} // namespace

TEST(RasterAxes, DrawnChartsGiveTheirCalibration) {
    ASSERT_TRUE(reader().ok()) << "the OCR model (tesseract-ocr-eng) is missing";
    ASSERT_FALSE(testFont().isEmpty());
    const struct {
        const char* what;
        ChartSpec spec;
        double xLeft, xRight, yBottom, yTop; // the values at the outer ticks (evenly between)
        int xScale, yScale;
    } cases[] = {
        {"linear with negative values, a panel's letter above the Y axis",
         {ticks(80, 104, 6), ticks(40, 76, 6), [](int i) { return QString::number(-10 + 4 * i); },
          [](int i) { return QString::number(1.0 - 0.4 * i); }, true, false, true, 12, false,
          "(b)"},
         -10,
         10,
         -1,
         1,
         0,
         0},
        {"decimal commas, ticks inside between pixels, no frame",
         {ticks(100.4, 99.7, 5), ticks(60.25, 88.3, 5),
          [](int i) { return QString::number(0.5 * i).replace('.', ','); },
          [](int i) { return QString::number(4 - i) + ",5"; }, false, true},
         0,
         2,
         0.5,
         4.5,
         0,
         0},
        {"log decades on Y, crisp",
         {ticks(80, 130, 5), ticks(40, 95, 5), [](int i) { return QString::number(20 * i); },
          [](int i) { return QString::number(std::pow(10, 4 - i)); }, true, false, false},
         0,
         80,
         1,
         10000,
         0,
         1},
        {"a factor above the Y axis, an offset under the X axis",
         {ticks(80, 104, 6), ticks(60, 120, 4), [](int i) { return QString::number(i); },
          [](int i) { return QString::number(3 - i); }, true, false, true, 12, false, "1e6",
          "+1e3"},
         1000,
         1005,
         0,
         3e6,
         0,
         0},
        {"minor ticks, ticks on all four sides, through JPEG",
         {ticks(80, 104, 6), ticks(40, 76, 6), [](int i) { return QString::number(20 * i); },
          [](int i) { return QString::number(0.5 - 0.1 * i); }, true, false, true, 12, false, "",
          "", true, true, 75},
         0,
         100,
         0,
         0.5,
         0,
         0},
        {"raised exponents on a log Y axis",
         {ticks(80, 130, 5), ticks(60, 120, 4), [](int i) { return QString::number(2 * i); },
          [](int i) { return QString("10^%1").arg(3 - i); }},
         0,
         8,
         1,
         1000,
         0,
         1},
        {"Y labels written upright",
         {ticks(80, 104, 6), ticks(60, 90, 5), [](int i) { return QString::number(i); },
          [](int i) { return QString::number(2000 - 500 * i); }, true, false, true, 12, true},
         0,
         5,
         0,
         2000,
         0,
         0},
        {"exponents 1e-3 .. 1e1 on X, small font",
         {ticks(90, 125, 5), ticks(50, 185, 3), [](int i) { return QString("1e%1").arg(i - 3); },
          [](int i) { return QString::number(100 - 50 * i); }, true, false, true, 10},
         0.001,
         10,
         0,
         100,
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AxesFound axes = findAxesInRaster(drawChart(c.spec), reader());
        ASSERT_TRUE(axes.ok) << axes.reason.toStdString();
        const Calibration& cal = axes.calibration;
        EXPECT_EQ(cal.xTransfer, c.xScale);
        EXPECT_EQ(cal.yTransfer, c.yScale);
        // Every drawn tick lies where the calibration puts its value, within half a pixel.
        const auto pixelOf = [](int transfer, double value, double p0, double v0, double p1,
                                double v1) {
            const auto t = [transfer](double v) { return transfer == 1 ? std::log10(v) : v; };
            return p0 + (t(value) - t(v0)) * (p1 - p0) / (t(v1) - t(v0));
        };
        const std::size_t nx = c.spec.xTicks.size(), ny = c.spec.yTicks.size();
        for (std::size_t i = 0; i < nx; ++i) {
            const double value = c.xScale == 1
                                     ? c.xLeft * std::pow(c.xRight / c.xLeft, double(i) / (nx - 1))
                                     : c.xLeft + (c.xRight - c.xLeft) * double(i) / (nx - 1);
            EXPECT_NEAR(pixelOf(cal.xTransfer, value, cal.leftBottom().x(),
                                cal.xLeftBottom.toDouble(), cal.rightTop().x(),
                                cal.xRightTop.toDouble()),
                        c.spec.xTicks[i], 0.1)
                << "X tick " << i;
        }
        for (std::size_t i = 0; i < ny; ++i) {
            // Y ticks run from the top (the top value) down.
            const double f = double(ny - 1 - i) / (ny - 1);
            const double value = c.yScale == 1 ? c.yBottom * std::pow(c.yTop / c.yBottom, f)
                                               : c.yBottom + (c.yTop - c.yBottom) * f;
            EXPECT_NEAR(pixelOf(cal.yTransfer, value, cal.leftBottom().y(),
                                cal.yLeftBottom.toDouble(), cal.rightTop().y(),
                                cal.yRightTop.toDouble()),
                        c.spec.yTicks[i], 0.1)
                << "Y tick " << i;
        }
    }
}

TEST(RasterAxes, AMisreadLabelIsRepairedTwoAreRefused) {
    ASSERT_TRUE(reader().ok());
    ChartSpec spec{ticks(80, 104, 6), ticks(40, 76, 6), {}, {}};
    spec.yLabel = [](int i) { return QString::number(50 - 10 * i); };
    // One label printed wrong ("7" where 6 belongs): the others fix it.
    spec.xLabel = [](int i) { return i == 3 ? QString("7") : QString::number(2 * i); };
    AxesFound axes = findAxesInRaster(drawChart(spec), reader());
    ASSERT_TRUE(axes.ok) << axes.reason.toStdString();
    EXPECT_EQ(axes.calibration.xRightTop, "10");
    EXPECT_TRUE(axes.repaired.contains("read as 7")) << axes.repaired.toStdString();
    // Two wrong: no scale is certain.
    spec.xLabel = [](int i) {
        return i == 3 ? QString("7") : i == 4 ? QString("3") : QString::number(2 * i);
    };
    axes = findAxesInRaster(drawChart(spec), reader());
    EXPECT_FALSE(axes.ok);
    EXPECT_TRUE(axes.reason.contains("X axis")) << axes.reason.toStdString();
    // The Y axis is read all the same: its part of the calibration is there.
    EXPECT_FALSE(axes.xFound);
    ASSERT_TRUE(axes.yFound);
    EXPECT_EQ(axes.calibration.yRightTop, "50");
    EXPECT_NEAR(axes.calibration.rightTop().y(), 40, 0.05);
    // Two labels read fit any scale, a misreading of either unseen: refused.
    ChartSpec two{ticks(80, 520, 2), ticks(40, 76, 6),
                  [](int i) { return QString::number(10 * i); }, spec.yLabel};
    axes = findAxesInRaster(drawChart(two), reader());
    EXPECT_FALSE(axes.xFound);
    EXPECT_TRUE(axes.yFound);
    EXPECT_TRUE(axes.reason.contains("only two labels under the X axis were read"))
        << axes.reason.toStdString();
    // Decimal points lost by the reading ("05" for "0.5"): the axis is refused, not calibrated
    // ten times too large.
    spec.xLabel = [](int i) { return QString("%1").arg(5 * i, 2, 10, QChar('0')); };
    axes = findAxesInRaster(drawChart(spec), reader());
    EXPECT_FALSE(axes.xFound);
    EXPECT_TRUE(axes.reason.contains("lost its decimal point")) << axes.reason.toStdString();
    // No labels at all.
    spec.xLabel = [](int) { return QString(); };
    axes = findAxesInRaster(drawChart(spec), reader());
    EXPECT_FALSE(axes.ok);
}

// The corpus charts: the right scales, and the calibration within two thousandths of each axis
// range of the truth at the true corners. The renderer drew their ticks on whole pixels, half a
// pixel to one pixel off their values (the ticks are measured to a hundredth of a pixel on the
// charts above), so the corners may be up to three quarters of a pixel off.
TEST(RasterAxes, CorpusChartsAreCalibrated) {
    ASSERT_TRUE(reader().ok());
    const char* charts[] = {"aa_poly",         "axes_through_zero",    "bmp_logistic",
                            "jpeg_damped",     "legend_inside",        "lin_sine",
                            "logy_black_grid", "same_colour_log_grid", "scatter_shapes",
                            "two_curves_grid"};
    for (const char* name : charts) {
        SCOPED_TRACE(name);
        QFile f(chartFile((QString(name) + ".json").toLatin1().constData()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject truth = json["calibration"].toObject();
        const Raster raster = readImageFile(
            chartFile(json["image"].toString().toLatin1().constData()), ImageReader::BuiltIn);
        const AxesFound axes = findAxesInRaster(raster, reader());
        ASSERT_TRUE(axes.ok) << axes.reason.toStdString();
        const Calibration& c = axes.calibration;
        ASSERT_EQ(c.xTransfer, truth["x_transfer"].toInt());
        ASSERT_EQ(c.yTransfer, truth["y_transfer"].toInt());
        // Our value at a true corner pixel, against the true value, in shares of the range.
        const auto scaled = [](int transfer, double v) {
            return transfer == 1 ? std::log10(v) : v;
        };
        const auto error = [&](bool x, double pixel, double trueValue, double lo, double hi) {
            const int t = x ? c.xTransfer : c.yTransfer;
            const double p0 = x ? c.leftBottom().x() : c.leftBottom().y();
            const double p1 = x ? c.rightTop().x() : c.rightTop().y();
            const double v0 = scaled(t, (x ? c.xLeftBottom : c.yLeftBottom).toDouble());
            const double v1 = scaled(t, (x ? c.xRightTop : c.yRightTop).toDouble());
            const double ours = v0 + (pixel - p0) * (v1 - v0) / (p1 - p0);
            return std::abs(ours - scaled(t, trueValue)) / std::abs(scaled(t, hi) - scaled(t, lo));
        };
        const auto lb = truth["pixel_left_bottom"].toArray(),
                   rt = truth["pixel_right_top"].toArray();
        const double xlo = truth["x_left_bottom"].toDouble(), xhi = truth["x_right_top"].toDouble();
        const double ylo = truth["y_left_bottom"].toDouble(), yhi = truth["y_right_top"].toDouble();
        // Each corner's error as a share of its axis range and in pixels of that range.
        const double xPixels = std::abs(rt[0].toDouble() - lb[0].toDouble()),
                     yPixels = std::abs(rt[1].toDouble() - lb[1].toDouble());
        const double errors[4] = {error(true, lb[0].toDouble(), xlo, xlo, xhi),
                                  error(true, rt[0].toDouble(), xhi, xlo, xhi),
                                  error(false, lb[1].toDouble(), ylo, ylo, yhi),
                                  error(false, rt[1].toDouble(), yhi, ylo, yhi)};
        for (int i = 0; i < 4; ++i) {
            const double pixels = errors[i] * (i < 2 ? xPixels : yPixels);
            std::printf("%-22s corner %d: %.3f %% of the range, %.2f px\n", name, i,
                        100 * errors[i], pixels);
            EXPECT_LE(errors[i], 0.002) << "corner " << i;
            EXPECT_LE(pixels, 0.75) << "corner " << i;
        }
    }
}

// SVG figures whose words are drawn as outlines: the labels are read from the rendered page and
// the ticks put on the figure's tick paths, which gives the calibration the same figure's PDF
// gives from its words, exactly.
TEST(RasterAxes, FiguresWithOutlinedWordsGiveTheExactCalibration) {
    ASSERT_TRUE(reader().ok());
    for (const char* figure : {"vec_three_legend", "vec_markers_logy"}) {
        SCOPED_TRACE(figure);
        const QString stem = chartFile("vector/") + QString::fromLatin1(figure);
        const AxesFound fromWords = findAxesInLayer(VectorFile(stem + ".pdf").record(1, 200));
        ASSERT_TRUE(fromWords.ok) << fromWords.reason.toStdString();
        const VectorFile svg(stem + ".svg");
        const VectorLayer layer = svg.record(1, 200);
        EXPECT_FALSE(findAxesInLayer(layer).ok);
        const AxesFound axes = findAxes(svg.render(1, 200), &layer, reader());
        ASSERT_TRUE(axes.ok) << axes.reason.toStdString();
        const Calibration &a = axes.calibration, &b = fromWords.calibration;
        EXPECT_NEAR(a.leftBottom().x(), b.leftBottom().x(), 1e-6);
        EXPECT_NEAR(a.leftBottom().y(), b.leftBottom().y(), 1e-6);
        EXPECT_NEAR(a.rightTop().x(), b.rightTop().x(), 1e-6);
        EXPECT_NEAR(a.rightTop().y(), b.rightTop().y(), 1e-6);
        EXPECT_EQ(a.xLeftBottom.toDouble(), b.xLeftBottom.toDouble());
        EXPECT_EQ(a.xRightTop.toDouble(), b.xRightTop.toDouble());
        EXPECT_EQ(a.yLeftBottom.toDouble(), b.yLeftBottom.toDouble());
        EXPECT_EQ(a.yRightTop.toDouble(), b.yRightTop.toDouble());
        EXPECT_EQ(a.yTransfer, b.yTransfer);
    }
}

// A vector figure with a factor above its Y axis and an offset under its X axis's right end:
// the values its labels stand for.
TEST(RasterAxes, FactorsOfAVectorFigure) {
    VectorLayer layer;
    {
        const auto device = recordingDevice(layer, QSize(400, 300), 72, false);
        QPainter p(device.get());
        QFont font(testFont());
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(50, 30, 300, 200));
        for (int i = 0; i <= 5; ++i) {
            p.drawLine(QPointF(50 + 60 * i, 230), QPointF(50 + 60 * i, 234));
            p.drawText(QRectF(50 + 60 * i - 20, 238, 40, 12), Qt::AlignCenter, QString::number(i));
        }
        for (int i = 0; i <= 4; ++i) {
            p.drawLine(QPointF(50, 230 - 50 * i), QPointF(46, 230 - 50 * i));
            p.drawText(QRectF(10, 230 - 50 * i - 6, 32, 12), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(i));
        }
        p.drawText(QPointF(50, 25), QStringLiteral("1e6"));
        p.drawText(QRectF(250, 252, 100, 12), Qt::AlignRight, QStringLiteral("+1e3"));
    }
    const AxesFound axes = findAxesInLayer(layer);
    ASSERT_TRUE(axes.ok) << axes.reason.toStdString();
    EXPECT_EQ(axes.calibration.xLeftBottom, "1000");
    EXPECT_EQ(axes.calibration.xRightTop, "1005");
    EXPECT_EQ(axes.calibration.yLeftBottom, "0");
    EXPECT_EQ(axes.calibration.yRightTop, "4000000");
}

// A chart enlarged six times smoothly (labels some seventy pixels high, as on a scan or a chart
// drawn for print) or five times by repeating its pixels (a screenshot zoomed in): its labels
// are read at the size the OCR reads best, and its ticks, as wide as the enlarged strokes, found
// where the enlargement put them.
TEST(RasterAxes, ALargeChartIsReadLikeASmallOne) {
    ASSERT_TRUE(reader().ok());
    for (const int times : {6, 5}) {
        SCOPED_TRACE(times);
        ChartSpec spec{ticks(80, 104, 6), ticks(40, 76, 6), {}, {}};
        spec.xLabel = [](int i) { return QString::number(2 * i); };
        spec.yLabel = [](int i) { return QString::number(50 - 10 * i); };
        spec.magnified = times;
        spec.blocky = times == 5;
        const AxesFound axes = findAxesInRaster(drawChart(spec), reader());
        ASSERT_TRUE(axes.ok) << axes.reason.toStdString();
        EXPECT_EQ(axes.calibration.xTransfer, 0);
        EXPECT_EQ(axes.calibration.xLeftBottom, "0");
        EXPECT_EQ(axes.calibration.xRightTop, "10");
        EXPECT_EQ(axes.calibration.yLeftBottom, "0");
        EXPECT_EQ(axes.calibration.yRightTop, "50");
        EXPECT_GE(axes.xTicks.size(), 4u);
        // Pixel p of the small chart spans m p .. m p + m in the large one.
        const auto large = [times](double p) { return times * p + (times - 1) / 2.0; };
        EXPECT_NEAR(axes.calibration.leftBottom().x(), large(80), 0.5);
        EXPECT_NEAR(axes.calibration.rightTop().x(), large(600), 0.5);
        EXPECT_NEAR(axes.calibration.leftBottom().y(), large(420), 0.5);
        EXPECT_NEAR(axes.calibration.rightTop().y(), large(40), 0.5);
    }
}
