#pragma once

// Charts drawn by the tests with QPainter (crisp or anti-aliased, optionally through JPEG), with
// the true rows of their curves: axes through the middle, grids and legends of the curve colour,
// text drawn as strokes (no fonts needed), crossing curves.
#include "core/raster.h"
#include "image/image_file.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <vector>

namespace quorvex::drawn {

// A curve given by its row at a column, in the raster's pixel centres (a pixel (x, y) covers
// x .. x + 1 and y .. y + 1 of the painter).
using Curve = std::function<double(double column)>;

inline QColor qColour(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// A painter on a white picture, with or without anti-aliasing.
struct Canvas {
    QImage image;
    QPainter painter;
    Canvas(int width, int height, bool antiAliased) : image(width, height, QImage::Format_RGB32) {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, antiAliased);
    }
    void pen(Colour c, double width) {
        QPen p(qColour(c), width);
        p.setCapStyle(Qt::FlatCap);
        painter.setPen(p);
        painter.setBrush(Qt::NoBrush);
    }
    // The curve from column `from` to `to`, its centre line through the pixel centres.
    void curve(const Curve& row, double from, double to) {
        QPainterPath path;
        for (double x = from; x <= to + 1e-9; x += 0.25) {
            const QPointF p(x + 0.5, row(x) + 0.5);
            if (x == from)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.drawPath(path);
    }
    void line(double x0, double y0, double x1, double y1) {
        painter.drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
    }
    // A digit-like letter drawn as strokes in a box `size` high, its top-left at (x, y): a
    // "2" (kind 0), a "0" (1) or a "4" (2).
    void letter(int kind, double x, double y, double size) {
        const double w = size * 0.6;
        QPainterPath p;
        switch (kind) {
        case 0:
            p.moveTo(x, y + size * 0.25);
            p.cubicTo(x, y - size * 0.05, x + w, y - size * 0.05, x + w, y + size * 0.3);
            p.lineTo(x, y + size);
            p.lineTo(x + w, y + size);
            break;
        case 1:
            p.addEllipse(QRectF(x, y, w, size));
            break;
        default:
            p.moveTo(x + w * 0.8, y + size);
            p.lineTo(x + w * 0.8, y);
            p.lineTo(x, y + size * 0.7);
            p.lineTo(x + w, y + size * 0.7);
            break;
        }
        painter.drawPath(p);
    }
    // A word of `count` letters.
    void word(double x, double y, double size, int count) {
        for (int i = 0; i < count; ++i)
            letter(i % 3, x + i * size * 0.8, y, size);
    }
    // A scatter marker of `size` pixels across (its pen included), its outline's centre on
    // pixel centre (x, y). Filled shapes are brushed without a pen; hollow ones are drawn with
    // a pen of `stroke` pixels and round joins, so that the outline reaches as far on every
    // side; the strokes +, x and * with flat ends.
    // The regular shapes (a pentagon, a five-pointed star, an equilateral triangle, each with
    // a corner up, `size` wide) are centred on the centre of their circle instead.
    enum class Marker {
        Circle,
        Square,
        Diamond,
        Triangle,
        Plus,
        Cross,
        Star,
        Pentagon,
        FivePointStar,
        EquilateralTriangle
    };
    void marker(Marker kind, bool filled, double x, double y, double size, Colour c,
                double stroke = 1.5) {
        const QPointF centre(x + 0.5, y + 0.5);
        const bool strokes = kind == Marker::Plus || kind == Marker::Cross || kind == Marker::Star;
        // The path's half side: a stroke's flat ends stop where the path does, a pen around a
        // hollow shape reaches half its width beyond the path.
        const double h = (filled || strokes ? size : size - stroke) / 2;
        QPen p(qColour(c), stroke);
        p.setJoinStyle(Qt::RoundJoin);
        p.setCapStyle(Qt::FlatCap);
        painter.setPen(filled && !strokes ? QPen(Qt::NoPen) : p);
        painter.setBrush(filled && !strokes ? QBrush(qColour(c)) : QBrush(Qt::NoBrush));
        QPainterPath path;
        const auto to = [&](double dx, double dy) { return centre + QPointF(dx, dy); };
        switch (kind) {
        case Marker::Circle:
            path.addEllipse(centre, h, h);
            break;
        case Marker::Square:
            path.addRect(QRectF(to(-h, -h), to(h, h)));
            break;
        case Marker::Diamond:
            path.moveTo(to(0, -h));
            path.lineTo(to(h, 0));
            path.lineTo(to(0, h));
            path.lineTo(to(-h, 0));
            path.closeSubpath();
            break;
        case Marker::Triangle:
            path.moveTo(to(0, -h));
            path.lineTo(to(h, h));
            path.lineTo(to(-h, h));
            path.closeSubpath();
            break;
        case Marker::Star: // a vertical stroke and two at 30 degrees from the horizontal
            path.moveTo(to(-h * 0.866, -h / 2));
            path.lineTo(to(h * 0.866, h / 2));
            path.moveTo(to(-h * 0.866, h / 2));
            path.lineTo(to(h * 0.866, -h / 2));
            path.moveTo(to(0, -h));
            path.lineTo(to(0, h));
            break;
        case Marker::Pentagon:
        case Marker::FivePointStar:
        case Marker::EquilateralTriangle: {
            const int corners = kind == Marker::EquilateralTriangle ? 3 : 5;
            const bool star = kind == Marker::FivePointStar;
            const int steps = star ? 2 * corners : corners;
            // The circle's radius: the widest corners are 2 h apart.
            const double outer = h / std::sin(2 * M_PI / corners);
            for (int k = 0; k < steps; ++k) {
                // A star's inner corners lie on a circle 0.382 of the outer one.
                const double radius = star && k % 2 ? 0.382 * outer : outer;
                const double angle = 2 * M_PI * k / steps;
                const QPointF at = to(radius * std::sin(angle), -radius * std::cos(angle));
                if (k == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            path.closeSubpath();
            break;
        }
        case Marker::Plus:
            path.moveTo(to(-h, 0));
            path.lineTo(to(h, 0));
            path.moveTo(to(0, -h));
            path.lineTo(to(0, h));
            break;
        case Marker::Cross:
            path.moveTo(to(-h, -h));
            path.lineTo(to(h, h));
            path.moveTo(to(-h, h));
            path.lineTo(to(h, -h));
            break;
        }
        painter.drawPath(path);
    }
    Raster finish() {
        painter.end();
        return fromQImage(image);
    }
    // The picture written as JPEG at a quality and read back by the program's own reader.
    Raster finishAsJpeg(int quality, const QString& folder) {
        painter.end();
        const QString path = folder + QStringLiteral("/chart.jpg");
        image.save(path, "JPG", quality);
        return readImageFile(path, ImageReader::BuiltIn);
    }
};

} // namespace quorvex::drawn
