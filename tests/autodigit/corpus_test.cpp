// The command-line digitizer on the chart corpus: points within half a pixel RMS of the true
// curves, covering at least 90 % of the examined columns.
#include "autodigit/command_line.h"
#include "charts.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace quorvex;

namespace {

struct Chart {
    QJsonObject json;
    QJsonObject calibration() const { return json["calibration"].toObject(); }
};

Chart loadChart(const char* name) {
    QFile f(chartFile(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return {QJsonDocument::fromJson(f.readAll()).object()};
}

struct Accuracy {
    double rmsPixels = 1e9;
    double coverage = 0;      // of the examined columns where the curve lies in examined rows
    double rangeCoverage = 0; // of the examined columns in the curve's x range, wherever it lies
    int points = 0;
};

// The command line reading one curve of a chart with its calibration and area.
QStringList argumentsFor(const Chart& chart, int curveIndex, int indent) {
    const QJsonObject c = chart.calibration();
    const QJsonObject area = chart.json["area"].toObject();
    const QJsonObject curve = chart.json["curves"].toArray()[curveIndex].toObject();
    const auto lb = c["pixel_left_bottom"].toArray(), rt = c["pixel_right_top"].toArray();
    auto num = [](double v) { return QString::number(v, 'g', 17); };
    const QString image = chart.json["image"].toString();
    QStringList args{
        QFileInfo(image).isAbsolute() ? image : chartFile(image.toLatin1().constData()),
        "--corners",
        QString("%1,%2,%3,%4")
            .arg(lb[0].toInt())
            .arg(lb[1].toInt())
            .arg(rt[0].toInt())
            .arg(rt[1].toInt()),
        "--values",
        QStringList{num(c["x_left_bottom"].toDouble()), num(c["y_left_bottom"].toDouble()),
                    num(c["x_right_top"].toDouble()), num(c["y_right_top"].toDouble())}
            .join(','),
        "--x-scale",
        QString::number(c["x_transfer"].toInt()),
        "--y-scale",
        QString::number(c["y_transfer"].toInt()),
        "--colour",
        curve["colour"].toString(),
        "--area",
        QString("%1,%2,%3,%4")
            .arg(area["left"].toInt())
            .arg(area["top"].toInt())
            .arg(area["right"].toInt())
            .arg(area["bottom"].toInt()),
        "--indent",
        QString::number(indent)};
    return args;
}

// Runs the command line on a chart for one curve and measures the points against the truth.
// `seeded`: the run follows the curve through the middle of its true samples (several curves
// of one colour).
Accuracy measure(const Chart& chart, int curveIndex, const QStringList& extra, int indent,
                 bool seeded = false) {
    const QJsonObject c = chart.calibration();
    const QJsonObject area = chart.json["area"].toObject();
    const QJsonObject curve = chart.json["curves"].toArray()[curveIndex].toObject();
    const auto lb = c["pixel_left_bottom"].toArray(), rt = c["pixel_right_top"].toArray();
    QStringList args = argumentsFor(chart, curveIndex, indent);
    args += extra;
    if (seeded) {
        const QJsonArray samples = curve["truth"].toArray();
        const QJsonArray middle = samples[samples.size() / 2].toArray();
        const bool log = c["y_transfer"].toInt() == 1;
        const auto t = [log](double v) { return log ? std::log10(v) : v; };
        const double px =
            lb[0].toInt() + (middle[0].toDouble() - c["x_left_bottom"].toDouble()) *
                                (rt[0].toInt() - lb[0].toInt()) /
                                (c["x_right_top"].toDouble() - c["x_left_bottom"].toDouble());
        const double py =
            lb[1].toInt() - (t(middle[1].toDouble()) - t(c["y_left_bottom"].toDouble())) *
                                (lb[1].toInt() - rt[1].toInt()) /
                                (t(c["y_right_top"].toDouble()) - t(c["y_left_bottom"].toDouble()));
        args << "--seed" << QStringLiteral("%1,%2").arg(px).arg(py);
    }
    QString output, errors;
    QTextStream out(&output), err(&errors);
    EXPECT_EQ(runDigitizeCommand(args, out, err), 0) << errors.toStdString();

    // The truth, and the Y scale in pixels (in log units on a log10 axis).
    std::vector<std::pair<double, double>> truth;
    for (const auto& s : curve["truth"].toArray())
        truth.emplace_back(s.toArray()[0].toDouble(), s.toArray()[1].toDouble());
    const bool logY = c["y_transfer"].toInt() == 1;
    auto ty = [logY](double v) { return logY ? std::log10(v) : v; };
    const double pixelsPerUnit =
        (lb[1].toInt() - rt[1].toInt()) /
        (ty(c["y_right_top"].toDouble()) - ty(c["y_left_bottom"].toDouble()));
    auto trueY = [&truth](double x) {
        auto it = std::lower_bound(truth.begin(), truth.end(), std::make_pair(x, -1e300));
        if (it == truth.begin()) return it->second;
        if (it == truth.end()) return truth.back().second;
        const auto& a = *(it - 1);
        const auto& b = *it;
        return a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first);
    };
    Accuracy result;
    double sum = 0;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList xy = line.split('\t');
        const double x = xy[0].toDouble(), y = xy[1].toDouble();
        const double e = (ty(y) - ty(trueY(x))) * pixelsPerUnit;
        sum += e * e;
        ++result.points;
    }
    // The columns the scan examines where the curve lies in the rows it examines.
    const double xlb = c["x_left_bottom"].toDouble(), xrt = c["x_right_top"].toDouble();
    const auto range = curve["x_range"].toArray();
    int columns = 0, inRange = 0;
    for (int p = area["left"].toInt() + indent + 1; p < area["right"].toInt() - indent - 1; ++p) {
        const double x = xlb + (p - lb[0].toInt()) * (xrt - xlb) / (rt[0].toInt() - lb[0].toInt());
        if (x < range[0].toDouble() || x > range[1].toDouble()) continue;
        ++inRange;
        const double row =
            lb[1].toInt() - (ty(trueY(x)) - ty(c["y_left_bottom"].toDouble())) * pixelsPerUnit;
        if (row >= area["top"].toInt() + indent + 1 && row <= area["bottom"].toInt() - indent - 2)
            ++columns;
    }
    result.rmsPixels = result.points ? std::sqrt(sum / result.points) : 1e9;
    result.coverage = double(result.points) / columns;
    result.rangeCoverage = double(result.points) / inRange;
    return result;
}

// The markers a run finds for a curve of markers, paired with the true centres nearest first
// (a true centre and a point pair up within 3 pixels).
struct MarkerAccuracy {
    double found = 0;     // the share of true markers with a point
    double extra = 1;     // the share of points with no true marker
    double rmsPixels = 0; // of the paired points
};

MarkerAccuracy measureMarkers(const Chart& chart, int curveIndex, const QStringList& extra) {
    const QJsonObject c = chart.calibration();
    const QJsonObject curve = chart.json["curves"].toArray()[curveIndex].toObject();
    const auto lb = c["pixel_left_bottom"].toArray(), rt = c["pixel_right_top"].toArray();
    QStringList args = argumentsFor(chart, curveIndex, 3) + extra;
    QString output, errors;
    QTextStream out(&output), err(&errors);
    EXPECT_EQ(runDigitizeCommand(args, out, err), 0) << errors.toStdString();
    const auto column = [&](double x) {
        return lb[0].toInt() + (x - c["x_left_bottom"].toDouble()) *
                                   (rt[0].toInt() - lb[0].toInt()) /
                                   (c["x_right_top"].toDouble() - c["x_left_bottom"].toDouble());
    };
    const auto row = [&](double y) {
        return lb[1].toInt() - (y - c["y_left_bottom"].toDouble()) *
                                   (lb[1].toInt() - rt[1].toInt()) /
                                   (c["y_right_top"].toDouble() - c["y_left_bottom"].toDouble());
    };
    std::vector<QPointF> truth, points;
    for (const auto& p : curve["points"].toArray())
        truth.emplace_back(column(p.toArray()[0].toDouble()), row(p.toArray()[1].toDouble()));
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList xy = line.split('\t');
        points.emplace_back(column(xy[0].toDouble()), row(xy[1].toDouble()));
    }
    struct Pair {
        double d;
        std::size_t t, p;
    };
    std::vector<Pair> pairs;
    for (std::size_t t = 0; t < truth.size(); ++t)
        for (std::size_t p = 0; p < points.size(); ++p) {
            const double d = std::hypot(truth[t].x() - points[p].x(), truth[t].y() - points[p].y());
            if (d <= 3) pairs.push_back({d, t, p});
        }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d < b.d; });
    std::vector<char> pairedT(truth.size(), 0), pairedP(points.size(), 0);
    int paired = 0;
    double sum = 0;
    for (const Pair& pair : pairs) {
        if (pairedT[pair.t] || pairedP[pair.p]) continue;
        pairedT[pair.t] = pairedP[pair.p] = 1;
        ++paired;
        sum += pair.d * pair.d;
    }
    MarkerAccuracy a;
    a.found = double(paired) / double(truth.size());
    a.extra =
        points.empty() ? 0 : double(points.size() - std::size_t(paired)) / double(points.size());
    a.rmsPixels = paired ? std::sqrt(sum / paired) : 0;
    return a;
}

} // namespace

TEST(Corpus, CrispChartsWithinHalfAPixel) {
    const struct {
        const char* chart;
        int curve;
        QStringList extra;
        bool seeded;
    } cases[] = {
        {"lin_sine.json", 0, {}, false},
        {"bmp_logistic.json", 0, {}, false},
        {"two_curves_grid.json", 0, {}, false},
        {"two_curves_grid.json", 1, {}, false},
        {"logy_black_grid.json", 0, {"--grid-search", "5,5,3,3"}, false},
        // The black grid is left out without being named; two black curves, each picked.
        {"logy_black_grid.json", 0, {}, false},
        {"same_colour_log_grid.json", 0, {}, true},
        {"same_colour_log_grid.json", 1, {}, true},
    };
    for (const auto& c : cases) {
        const Chart chart = loadChart(c.chart);
        ASSERT_FALSE(chart.json.isEmpty()) << "missing corpus chart " << c.chart;
        const Accuracy a = measure(chart, c.curve, c.extra, 3, c.seeded);
        EXPECT_LE(a.rmsPixels, 0.5) << c.chart << " curve " << c.curve;
        EXPECT_GE(a.coverage, 0.9)
            << c.chart << " curve " << c.curve << ": " << a.points << " points";
        std::printf("%s curve %d: %d points, RMS %.3f px, coverage %.3f\n", c.chart, c.curve,
                    a.points, a.rmsPixels, a.coverage);
    }
}

// Recognition by colour distance with sub-pixel points, on every kind of chart: within 0.3 pixels
// RMS (0.15 on the anti-aliased line), with a point in at least 90 % of the columns of the
// curve's x range, columns where it leaves the plot included.
TEST(Corpus, DistanceModeOnEveryChart) {
    const QStringList distance{"--mode", "distance", "--tolerance", "25", "--subpixel"};
    const struct {
        const char* chart;
        int curve;
        double rms;
        QStringList extra;
        bool seeded;
    } cases[] = {
        {"lin_sine.json", 0, 0.3, {}, false},
        {"aa_poly.json", 0, 0.15, {}, false},
        {"jpeg_damped.json", 0, 0.3, {}, false},
        {"two_curves_grid.json", 0, 0.3, {}, false},
        {"two_curves_grid.json", 1, 0.3, {}, false},
        {"bmp_logistic.json", 0, 0.3, {}, false},
        {"logy_black_grid.json", 0, 0.3, {"--grid-search", "5,5,3,3"}, false},
        // Black axes and labels through the middle of a JPEG; a legend with line samples of
        // the curves' colours; two black curves under a black log grid.
        {"axes_through_zero.json", 0, 0.3, {}, true},
        {"axes_through_zero.json", 1, 0.3, {}, true},
        {"legend_inside.json", 0, 0.3, {}, false},
        {"legend_inside.json", 1, 0.4, {}, false},
        {"legend_inside.json", 2, 0.3, {}, false},
        {"same_colour_log_grid.json", 0, 0.3, {}, true},
        {"same_colour_log_grid.json", 1, 0.3, {}, true},
    };
    for (const auto& c : cases) {
        const Chart chart = loadChart(c.chart);
        ASSERT_FALSE(chart.json.isEmpty()) << "missing corpus chart " << c.chart;
        const Accuracy a = measure(chart, c.curve, distance + c.extra, 3, c.seeded);
        EXPECT_LE(a.rmsPixels, c.rms) << c.chart << " curve " << c.curve;
        EXPECT_GE(a.rangeCoverage, 0.9)
            << c.chart << " curve " << c.curve << ": " << a.points << " points";
        std::printf("distance %s curve %d: %d points, RMS %.3f px, coverage of the x range %.3f\n",
                    c.chart, c.curve, a.points, a.rmsPixels, a.rangeCoverage);
    }
}

TEST(CommandLine, BadArgumentsAndUnreadableImages) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{}, 2},
        {{"x.png"}, 2},
        {{"x.png", "--corners", "1,2,3"}, 2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,a"}, 2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1", "--mode", "fuzzy"}, 2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1", "--step", "0"}, 2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1", "--mode", "distance",
          "--tolerance", "101"},
         2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1", "--frobnicate"}, 2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1", "--seed", "5"}, 2},
        {{"x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1", "--mode", "markers",
          "--marker-size", "-3"},
         2},
        {{"/nonexistent/x.png", "--corners", "0,10,10,0", "--values", "0,0,1,1"}, 1},
        {{chartFile("README.md"), "--corners", "0,10,10,0", "--values", "0,0,1,1"}, 1},
        {{chartFile("lin_sine.png"), "--corners", "0,10,10,0", "--values", "0,0,1,1", "--grid-rows",
          "5 a"},
         2},
    };
    for (const auto& c : cases) {
        QString output, errors;
        QTextStream out(&output), err(&errors);
        EXPECT_EQ(runDigitizeCommand(c.args, out, err), c.code) << c.args.join(' ').toStdString();
        EXPECT_FALSE(errors.isEmpty());
        if (c.code == 2) {
            EXPECT_TRUE(errors.contains("usage:"));
        }
    }
}

TEST(CommandLine, HelpVersionAndAnEmptyResult) {
    const struct {
        QStringList args;
        QString out, err;
    } cases[] = {
        {{"--help"}, "usage: quorvex-digitize", ""},
        {{"-h"}, "usage: quorvex-digitize", ""},
        {{"--version"}, "quorvex-digitize 2.16\n", ""},
        // A curve colour that no pixel of the chart has.
        {{chartFile("lin_sine.png"), "--corners", "98,525,733,62", "--values", "0,-1.5,10,1.5",
          "--colour", "0x00123456"},
         "",
         "no points found"},
    };
    for (const auto& c : cases) {
        QString output, errors;
        QTextStream out(&output), err(&errors);
        EXPECT_EQ(runDigitizeCommand(c.args, out, err), 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(c.out.isEmpty() ? output.isEmpty() : output.startsWith(c.out))
            << output.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? errors.isEmpty() : errors.contains(c.err))
            << errors.toStdString();
    }
}

// The chart enlarged `factor` times (smoothly) into `folder`: its corner pixels and area moved
// with it, the values at the new corners those the old calibration gives them (linear axes).
Chart enlarged(const Chart& chart, double factor, const QString& folder) {
    const QString name = chart.json["image"].toString();
    QImage image(chartFile(name.toLatin1().constData()));
    image = image.scaled(int(std::lround(image.width() * factor)),
                         int(std::lround(image.height() * factor)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    Chart out = chart;
    const QString path = folder + QLatin1Char('/') + name;
    if (!image.save(path)) return {};
    out.json["image"] = path;
    const QJsonObject c = chart.calibration();
    QJsonObject scaled = c;
    // A pixel's centre at p lies at (p + 0.5) * factor - 0.5 in the enlarged picture.
    const auto to = [factor](double p) { return (p + 0.5) * factor - 0.5; };
    const auto back = [factor](double q) { return (q + 0.5) / factor - 0.5; };
    const auto lb = c["pixel_left_bottom"].toArray(), rt = c["pixel_right_top"].toArray();
    const auto value = [](double p, double p0, double p1, double v0, double v1) {
        return v0 + (p - p0) * (v1 - v0) / (p1 - p0);
    };
    const int left = int(std::lround(to(lb[0].toInt()))),
              bottom = int(std::lround(to(lb[1].toInt())));
    const int right = int(std::lround(to(rt[0].toInt()))),
              top = int(std::lround(to(rt[1].toInt())));
    scaled["pixel_left_bottom"] = QJsonArray{left, bottom};
    scaled["pixel_right_top"] = QJsonArray{right, top};
    for (const char* axis : {"x", "y"}) {
        const bool x = axis[0] == 'x';
        const double p0 = (x ? lb[0] : lb[1]).toInt(), p1 = (x ? rt[0] : rt[1]).toInt();
        const QString low = QString(axis) + "_left_bottom", high = QString(axis) + "_right_top";
        const double v0 = c[low].toDouble(), v1 = c[high].toDouble();
        scaled[low] = value(back(x ? left : bottom), p0, p1, v0, v1);
        scaled[high] = value(back(x ? right : top), p0, p1, v0, v1);
    }
    out.json["calibration"] = scaled;
    QJsonObject area = chart.json["area"].toObject();
    for (const char* side : {"left", "top", "right", "bottom"})
        area[side] = int(std::lround(to(area[side].toInt())));
    out.json["area"] = area;
    return out;
}

// A scatter plot of five series (filled circles and triangles, hollow squares, + and x, several
// touching or lying on one another): a point per marker. The renderer rounded the markers'
// places to whole or half pixels, up to a pixel from their true centres (circles half a pixel
// down and right on average), so the centres are held to a pixel. Markers drawn a pixel or two
// apart are told apart; two plus signs 0.4 pixels apart, drawn on the same pixels, show as one.
// The same chart enlarged one and a half times (strokes thicker, edges smoothed): the same.
TEST(Corpus, ScatterMarkers) {
    const Chart chart = loadChart("scatter_shapes.json");
    ASSERT_FALSE(chart.json.isEmpty());
    ASSERT_EQ(chart.calibration()["x_transfer"].toInt() + chart.calibration()["y_transfer"].toInt(),
              0);
    QTemporaryDir folder;
    const Chart larger = enlarged(chart, 1.5, folder.path());
    ASSERT_FALSE(larger.json.isEmpty());
    const struct {
        int curve;
        double found, foundLarger;
    } cases[] = {{0, 1.0, 1.0}, {1, 1.0, 0.95}, {2, 1.0, 1.0}, {3, 0.93, 0.87}, {4, 1.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        const QStringList options{"--mode", "markers", "--tolerance", "25"};
        const MarkerAccuracy a = measureMarkers(chart, c.curve, options);
        EXPECT_GE(a.found, c.found);
        EXPECT_EQ(a.extra, 0);
        EXPECT_LT(a.rmsPixels, 1.0);
        const MarkerAccuracy b = measureMarkers(larger, c.curve, options);
        EXPECT_GE(b.found, c.foundLarger);
        EXPECT_EQ(b.extra, 0);
        EXPECT_LT(b.rmsPixels, 1.5);
    }
}
