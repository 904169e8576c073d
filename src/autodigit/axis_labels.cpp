#include "autodigit/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvex {

namespace {

// The plain ASCII form of a label: signs, superscripts and multiplication signs normalised.
QString plainLabel(const QString& text) {
    QString out;
    bool superscript = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.isSpace() || u == 0x2009 || u == 0x202F || u == 0x00A0) continue;
        // Superscripts: an exponent written as such.
        static const char16_t kSuperDigits[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                                0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
        const char16_t* digit = std::find(std::begin(kSuperDigits), std::end(kSuperDigits), u);
        if (digit != std::end(kSuperDigits) || u == 0x207B || u == 0x207A) {
            if (!superscript) out += QLatin1Char('^');
            superscript = true;
            if (u == 0x207B)
                out += QLatin1Char('-');
            else if (u == 0x207A)
                out += QLatin1Char('+');
            else
                out += QChar(u'0' + static_cast<char16_t>(digit - std::begin(kSuperDigits)));
            continue;
        }
        superscript = false;
        if (u == 0x2212 || u == 0x2013 || u == 0x2012 || u == 0x2010 || u == 0xFE63 || u == 0xFF0D)
            out += QLatin1Char('-');
        else if (u == 0x00D7 || u == 0x22C5 || u == 0x00B7 || u == 0x2219)
            out += QLatin1Char('x');
        else if (u == QLatin1Char(','))
            out += QLatin1Char('.');
        else
            out += c;
    }
    return out;
}

std::optional<double> plainNumber(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The least-squares line of the values (or their log10) over the positions, and its largest
// error relative to the values' range; nothing when the scale cannot hold the values.
struct Line {
    double a = 0, b = 0, misfit = 0;
};
std::optional<Line> lineOf(const std::vector<AxisTick>& ticks, AxisScale scale) {
    const std::size_t n = ticks.size();
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (scale == AxisScale::Log10 && !(ticks[i].value > 0)) return std::nullopt;
        y[i] = scale == AxisScale::Log10 ? std::log10(ticks[i].value) : ticks[i].value;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += ticks[i].position;
        sy += y[i];
        sxx += ticks[i].position * ticks[i].position;
        sxy += ticks[i].position * y[i];
    }
    const double d = static_cast<double>(n) * sxx - sx * sx;
    if (!(std::abs(d) > 0)) return std::nullopt;
    Line line;
    line.b = (static_cast<double>(n) * sxy - sx * sy) / d;
    line.a = (sy - line.b * sx) / static_cast<double>(n);
    const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
    const double range = *hi - *lo;
    if (!(range > 0)) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i)
        line.misfit = std::max(line.misfit, std::abs(line.a + line.b * ticks[i].position - y[i]));
    line.misfit /= range;
    return line;
}

std::optional<double> misfit(const std::vector<AxisTick>& ticks, AxisScale scale) {
    const std::optional<Line> line = lineOf(ticks, scale);
    return line ? std::optional<double>(line->misfit) : std::nullopt;
}

// Labels are printed with a few digits: a tick misplaced by more than a thousandth of the axis
// is no fit.
constexpr double kTolerance = 1e-3;

// A value rounded to the finest decimal place the others need (0.5 for 0, 0.5, 1.5; a whole
// number for 0, 2, 4), at most six places.
double roundedLike(double value, const std::vector<double>& others) {
    for (int places = 0; places <= 6; ++places) {
        const double scale = std::pow(10.0, places);
        bool whole = true;
        for (double v : others)
            whole &= std::abs(v * scale - std::round(v * scale)) <=
                     1e-6 * std::max(1.0, std::abs(v * scale));
        if (whole) return std::round(value * scale) / scale;
    }
    return value;
}

// Whether every value is a power of ten (1, 10, 0.01: a log axis's decades).
bool decades(const std::vector<AxisTick>& ticks) {
    for (const AxisTick& t : ticks) {
        if (!(t.value > 0)) return false;
        const double e = std::log10(t.value);
        if (std::abs(e - std::round(e)) > 1e-9) return false;
    }
    return true;
}

std::optional<AxisScale> scaleOf(const std::vector<AxisTick>& ticks, double tolerance) {
    const std::optional<double> linear = misfit(ticks, AxisScale::Linear);
    const std::optional<double> log = misfit(ticks, AxisScale::Log10);
    const bool linearFits = linear && *linear <= tolerance, logFits = log && *log <= tolerance;
    // Both fit (two labels always do, on either scale): linear, unless the labels are decades.
    if (linearFits && logFits && std::abs(*linear - *log) <= 1e-9)
        return decades(ticks) ? AxisScale::Log10 : AxisScale::Linear;
    if (linearFits && (!log || *linear <= *log)) return AxisScale::Linear;
    if (logFits) return AxisScale::Log10;
    return std::nullopt;
}

} // namespace

std::optional<double> tickLabelValue(const QString& text) {
    QString s = plainLabel(text);
    if (s.isEmpty()) return std::nullopt;
    // m x 10^e, 10^e
    const qsizetype caret = s.indexOf(QLatin1Char('^'));
    if (caret > 0) {
        QString base = s.left(caret);
        const std::optional<double> exponent = plainNumber(s.mid(caret + 1));
        if (!exponent || std::floor(*exponent) != *exponent) return std::nullopt;
        double mantissa = 1;
        const qsizetype times = base.lastIndexOf(QLatin1Char('x'));
        if (times >= 0) {
            const std::optional<double> m = plainNumber(base.left(times));
            if (!m) return std::nullopt;
            mantissa = *m;
            base = base.mid(times + 1);
        } else if (base.startsWith(QLatin1Char('-'))) {
            mantissa = -1;
            base = base.mid(1);
        }
        const std::optional<double> ten = plainNumber(base);
        if (!ten || *ten != 10) return std::nullopt;
        const double value = mantissa * std::pow(10.0, *exponent);
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    // 1e3 and plain numbers; letters other than one exponent mark are no number.
    for (const QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('+') || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    return plainNumber(s);
}

std::optional<AxisFactor> axisFactor(const QString& text) {
    const QString s = plainLabel(text);
    if (s.isEmpty()) return std::nullopt;
    // Only exponent forms: a plain number there could be anything (a tick label, a panel's
    // letter read as a digit).
    const auto exponentForm = [](const QString& part) {
        return part.contains(QLatin1Char('e')) || part.contains(QLatin1Char('E')) ||
               part.contains(QLatin1Char('^'));
    };
    // The offset starts at a sign that follows no exponent mark.
    qsizetype split = s.size();
    for (qsizetype i = 1; i < s.size(); ++i)
        if ((s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')) &&
            !(s[i - 1] == QLatin1Char('e') || s[i - 1] == QLatin1Char('E') ||
              s[i - 1] == QLatin1Char('^'))) {
            split = i;
            break;
        }
    if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) split = 0;
    AxisFactor factor;
    if (split > 0) {
        QString scale = s.left(split);
        if (scale.startsWith(QLatin1Char('x'))) scale.remove(0, 1);
        const std::optional<double> value = tickLabelValue(scale);
        if (!value || !exponentForm(scale) || !(*value > 0)) return std::nullopt;
        factor.scale = *value;
    }
    if (split < s.size()) {
        const QString offset = s.mid(split);
        const std::optional<double> value = tickLabelValue(offset);
        if (!value || !exponentForm(offset)) return std::nullopt;
        factor.offset = *value;
    }
    return factor;
}

AxisFit fitAxis(std::vector<AxisTick> ticks, double positionError) {
    AxisFit fit;
    std::sort(ticks.begin(), ticks.end(),
              [](const AxisTick& a, const AxisTick& b) { return a.position < b.position; });
    if (ticks.size() < 2) {
        fit.reason = QStringLiteral("fewer than two labelled ticks");
        return fit;
    }
    const double span = ticks.back().position - ticks.front().position;
    const double tolerance = std::max(kTolerance, span > 0 ? positionError / span : 0.0);
    // The confidence: fewer for each label taken as other than it was read, for a line only two
    // labels make (nothing checks them), and for ticks away from the line.
    const auto accept = [&fit, tolerance](const std::vector<AxisTick>& t, AxisScale scale,
                                          QString repaired, int changed) {
        fit.ok = true;
        fit.scale = scale;
        fit.ticks = t;
        fit.repaired = std::move(repaired);
        const double n = double(t.size());
        const double away = std::min(1.0, misfit(t, scale).value_or(tolerance) / tolerance);
        fit.confidence = (t.size() >= 3 ? 1.0 : 0.6) * (1 - changed / n) * (1 - 0.5 * away);
        return fit;
    };
    if (const auto scale = scaleOf(ticks, tolerance)) {
        if (*scale != AxisScale::Log10) return accept(ticks, *scale, QString(), 0);
        // A log axis labels its decades (and perhaps 2, 5, ...: whole multiples of them). A
        // label among decades that is none of these ("102" for 10 with a raised 2 read in
        // line) fits within a tick's error only by chance: it takes its decade, if near one.
        std::vector<std::size_t> odd;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const double e = std::floor(std::log10(ticks[i].value) + 1e-9);
            const double mantissa = ticks[i].value / std::pow(10.0, e);
            if (std::abs(mantissa - std::round(mantissa)) > 0.02) odd.push_back(i);
        }
        if (odd.empty()) return accept(ticks, *scale, QString(), 0);
        if (odd.size() > 1 || ticks.size() < 3) {
            fit.reason = QStringLiteral("labels of a logarithmic axis that are no multiples of "
                                        "its decades");
            return fit;
        }
        std::vector<AxisTick> t = ticks;
        const double e = std::log10(t[odd.front()].value);
        if (std::abs(e - std::round(e)) > 0.05) {
            fit.reason = QStringLiteral("a label of a logarithmic axis is no multiple of a decade");
            return fit;
        }
        t[odd.front()].value = std::pow(10.0, std::round(e));
        return accept(t, *scale,
                      QStringLiteral("the label at %1 read as %2 taken as %3")
                          .arg(ticks[odd.front()].position)
                          .arg(ticks[odd.front()].value)
                          .arg(t[odd.front()].value),
                      1);
    }
    // Minus signs lost on one side of zero: the values fall towards zero and rise again (two
    // labels say nothing of that). Of the sides whose signs make a line, the one with fewer
    // labels lost them ("2 0 2 4 6 8" is -2 .. 8, not -8 .. 2 running the wrong way).
    std::optional<std::vector<AxisTick>> signed_;
    int fewest = 0;
    for (std::size_t split = 1; ticks.size() >= 3 && split < ticks.size(); ++split)
        for (const bool before : {true, false}) {
            std::vector<AxisTick> t = ticks;
            int changed = 0;
            for (std::size_t i = 0; i < t.size(); ++i)
                if ((before ? i < split : i >= split) && t[i].value > 0) {
                    t[i].value = -t[i].value;
                    ++changed;
                }
            if (changed == 0 || (signed_ && changed >= fewest)) continue;
            if (misfit(t, AxisScale::Linear).value_or(1) <= tolerance) {
                signed_ = std::move(t);
                fewest = changed;
            }
        }
    if (signed_)
        return accept(*signed_, AxisScale::Linear, QStringLiteral("lost minus signs restored"),
                      fewest);
    // One label read wrong: the others fit, and it takes the value of its place.
    if (ticks.size() >= 4)
        for (std::size_t wrong = 0; wrong < ticks.size(); ++wrong) {
            std::vector<AxisTick> rest = ticks;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(wrong));
            const std::optional<AxisScale> scale = scaleOf(rest, tolerance);
            if (!scale) continue;
            // The value of the wrong tick's place on the others' line, printed with as many
            // decimals as they are (on a log axis, its exponent as theirs).
            const Line line = *lineOf(rest, *scale);
            const bool log = *scale == AxisScale::Log10;
            std::vector<double> printed;
            for (const AxisTick& t : rest)
                printed.push_back(log ? std::log10(t.value) : t.value);
            double value = roundedLike(line.a + line.b * ticks[wrong].position, printed);
            if (log) value = std::pow(10.0, value);
            std::vector<AxisTick> t = ticks;
            t[wrong].value = value;
            return accept(t, *scale,
                          QStringLiteral("the label at %1 read as %2 taken as %3")
                              .arg(ticks[wrong].position)
                              .arg(ticks[wrong].value)
                              .arg(value),
                          1);
        }
    fit.reason = QStringLiteral("the labels make neither a linear nor a logarithmic scale");
    return fit;
}

} // namespace quorvex

namespace quorvex {

namespace {

struct Segment {
    QPointF a, b;
    bool horizontal() const {
        return std::abs(a.y() - b.y()) < 1e-6 && std::abs(a.x() - b.x()) > 0;
    }
    bool vertical() const { return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) > 0; }
    double length() const { return std::hypot(b.x() - a.x(), b.y() - a.y()); }
};

std::vector<Segment> straightSegments(const VectorLayer& layer) {
    std::vector<Segment> out;
    for (const VectorPath& p : layer.paths) {
        if (!p.stroked) continue;
        QPointF last;
        for (int i = 0; i < p.path.elementCount(); ++i) {
            const QPainterPath::Element e = p.path.elementAt(i);
            const QPointF point(e.x, e.y);
            if (e.isLineTo()) out.push_back({last, point});
            if (e.isCurveTo()) {
                i += 2; // curves are no axis lines
                last = QPointF(p.path.elementAt(i).x, p.path.elementAt(i).y);
                continue;
            }
            last = point;
        }
    }
    return out;
}

// The texts with raised exponents joined: "10" followed closely by a smaller, higher box.
std::vector<VectorText> joinedTexts(const VectorLayer& layer) {
    std::vector<VectorText> texts = layer.texts;
    std::vector<VectorText> out;
    for (const VectorText& t : texts) {
        if (!out.empty()) {
            VectorText& previous = out.back();
            const bool adjacent =
                std::abs(t.box.left() - previous.box.right()) < 0.3 * previous.box.height();
            const bool raised = t.box.height() < 0.9 * previous.box.height() &&
                                t.box.top() < previous.box.top() + 0.2 * previous.box.height() &&
                                t.box.center().y() < previous.box.center().y();
            if (adjacent && raised && previous.text.endsWith(QLatin1String("10"))) {
                previous.text += QLatin1Char('^') + t.text;
                previous.box = previous.box.united(t.box);
                continue;
            }
        }
        out.push_back(t);
    }
    return out;
}

} // namespace

AxesFound findAxesInLayer(const VectorLayer& layer) {
    AxesFound found;
    const std::vector<Segment> segments = straightSegments(layer);
    const Segment* xAxis = nullptr;
    const Segment* yAxis = nullptr;
    for (const Segment& s : segments) {
        // The longest line of each direction; of equal ones the lowest and the leftmost.
        if (s.horizontal() &&
            (!xAxis || s.length() > xAxis->length() + 1e-6 ||
             (std::abs(s.length() - xAxis->length()) <= 1e-6 && s.a.y() > xAxis->a.y())))
            xAxis = &s;
        if (s.vertical() &&
            (!yAxis || s.length() > yAxis->length() + 1e-6 ||
             (std::abs(s.length() - yAxis->length()) <= 1e-6 && s.a.x() < yAxis->a.x())))
            yAxis = &s;
    }
    if (!xAxis || !yAxis) {
        found.reason = QStringLiteral("no axis lines");
        return found;
    }
    const double axisY = xAxis->a.y(), axisX = yAxis->a.x();
    const double xLo = std::min(xAxis->a.x(), xAxis->b.x()),
                 xHi = std::max(xAxis->a.x(), xAxis->b.x());
    const double yLo = std::min(yAxis->a.y(), yAxis->b.y()),
                 yHi = std::max(yAxis->a.y(), yAxis->b.y());
    // Ticks: short lines standing on an axis (one end on it), far shorter than the axis.
    std::vector<double> xTickPositions, yTickPositions;
    const auto addOnce = [](std::vector<double>& list, double v) {
        for (double w : list)
            if (std::abs(w - v) < 0.5) return;
        list.push_back(v);
    };
    for (const Segment& s : segments) {
        if (s.vertical() && s.length() < 0.1 * (xHi - xLo) &&
            (std::abs(s.a.y() - axisY) < 1 || std::abs(s.b.y() - axisY) < 1) &&
            s.a.x() >= xLo - 1 && s.a.x() <= xHi + 1)
            addOnce(xTickPositions, s.a.x());
        if (s.horizontal() && s.length() < 0.1 * (yHi - yLo) &&
            (std::abs(s.a.x() - axisX) < 1 || std::abs(s.b.x() - axisX) < 1) &&
            s.a.y() >= yLo - 1 && s.a.y() <= yHi + 1)
            addOnce(yTickPositions, s.a.y());
    }
    std::sort(xTickPositions.begin(), xTickPositions.end());
    std::sort(yTickPositions.begin(), yTickPositions.end());
    const std::vector<VectorText> texts = joinedTexts(layer);
    // Each tick's label: the nearest text on the outer side of its axis, within half the wider
    // gap to its neighbours (minor ticks stand close to labelled ones); a text labels only the
    // tick nearest to it.
    double labelsBottom = axisY; // the lowest of the X axis's labels
    const auto labelled = [&texts, &labelsBottom](const std::vector<double>& positions,
                                                  bool xAxisTicks, double axis) {
        std::vector<const VectorText*> label(positions.size(), nullptr);
        std::vector<double> distance(positions.size(), 0);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            double gap = 0;
            if (i > 0) gap = std::max(gap, positions[i] - positions[i - 1]);
            if (i + 1 < positions.size()) gap = std::max(gap, positions[i + 1] - positions[i]);
            if (positions.size() == 1) gap = 1e9;
            double best = gap / 2;
            for (const VectorText& t : texts) {
                const QPointF c = t.box.center();
                const bool outside = xAxisTicks ? c.y() > axis : c.x() < axis;
                if (!outside) continue;
                const double along = std::abs((xAxisTicks ? c.x() : c.y()) - positions[i]);
                const double across = std::abs((xAxisTicks ? c.y() : c.x()) - axis);
                if (along < best && across < 4 * t.box.height()) {
                    best = along;
                    label[i] = &t;
                    distance[i] = along;
                }
            }
        }
        std::vector<AxisTick> out;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (!label[i]) continue;
            bool nearest = true;
            for (std::size_t j = 0; j < positions.size(); ++j)
                if (j != i && label[j] == label[i] && distance[j] < distance[i]) nearest = false;
            if (!nearest) continue;
            if (const std::optional<double> value = tickLabelValue(label[i]->text)) {
                out.push_back({positions[i], *value});
                if (xAxisTicks) labelsBottom = std::max(labelsBottom, label[i]->box.bottom());
            }
        }
        return out;
    };
    std::vector<AxisTick> xTicks = labelled(xTickPositions, true, axisY),
                          yTicks = labelled(yTickPositions, false, axisX);
    // A factor printed at an axis's end: above the Y axis's top, or under the X axis's labels
    // at its right end; the nearest such text that is one.
    const double width = xHi - xLo, height = yHi - yLo;
    const auto factorNear = [&texts](QPointF corner, const QRectF& window) {
        std::optional<AxisFactor> best;
        double nearest = 1e300;
        for (const VectorText& t : texts) {
            if (!window.contains(t.box.center())) continue;
            const double d =
                std::hypot(t.box.center().x() - corner.x(), t.box.center().y() - corner.y());
            if (d >= nearest) continue;
            if (const std::optional<AxisFactor> f = axisFactor(t.text)) {
                best = f;
                nearest = d;
            }
        }
        return best;
    };
    const auto apply = [](std::vector<AxisTick>& ticks, const std::optional<AxisFactor>& f) {
        if (!f) return;
        for (AxisTick& t : ticks)
            t.value = t.value * f->scale + f->offset;
    };
    apply(yTicks, factorNear(QPointF(axisX, yLo), QRectF(axisX - 0.05 * width, yLo - 0.15 * height,
                                                         0.35 * width, 0.15 * height)));
    apply(xTicks, factorNear(QPointF(xHi, labelsBottom),
                             QRectF(xHi - 0.3 * width, labelsBottom, 0.4 * width, 0.12 * height)));
    AxesFound axes = axesFromTicks(std::move(xTicks), std::move(yTicks));
    axes.xAxisRow = axisY;
    axes.yAxisColumn = axisX;
    return axes;
}

AxesFound placedOnLayer(const AxesFound& axes, const VectorLayer& layer, double positionError) {
    if (!axes.xFound && !axes.yFound) return axes;
    const std::vector<Segment> segments = straightSegments(layer);
    // Each tick on the nearest short path standing on its axis, when one lies within the
    // reading's error; the others keep their measured places.
    bool allPlaced = true;
    const auto place = [&](std::vector<AxisTick> ticks, bool xAxisTicks) {
        const double axis = xAxisTicks ? axes.xAxisRow : axes.yAxisColumn;
        double span = 0;
        for (const AxisTick& a : ticks)
            for (const AxisTick& b : ticks)
                span = std::max(span, b.position - a.position);
        for (AxisTick& t : ticks) {
            double best = positionError;
            std::optional<double> exact;
            for (const Segment& s : segments) {
                if (xAxisTicks ? !s.vertical() : !s.horizontal()) continue;
                const double a = xAxisTicks ? s.a.y() : s.a.x(), b = xAxisTicks ? s.b.y() : s.b.x();
                const double length = std::abs(b - a);
                if (length > 0.1 * span) continue; // a tick, not a grid line or a frame
                if (std::min(std::abs(a - axis), std::abs(b - axis)) > 2) continue;
                const double along = xAxisTicks ? s.a.x() : s.a.y();
                if (std::abs(along - t.position) < best) {
                    best = std::abs(along - t.position);
                    exact = along;
                }
            }
            if (exact)
                t.position = *exact;
            else
                allPlaced = false;
        }
        return ticks;
    };
    std::vector<AxisTick> x = place(axes.xTicks, true), y = place(axes.yTicks, false);
    AxesFound placed = axesFromTicks(std::move(x), std::move(y), allPlaced ? 0 : positionError);
    if (placed.xFound != axes.xFound || placed.yFound != axes.yFound) return axes;
    placed.reason = axes.reason;
    placed.repaired = axes.repaired;
    placed.confidence = std::min(placed.confidence, axes.confidence);
    placed.xAxisRow = axes.xAxisRow;
    placed.yAxisColumn = axes.yAxisColumn;
    return placed;
}

AxesFound axesFromTicks(std::vector<AxisTick> xTicks, std::vector<AxisTick> yTicks,
                        double positionError) {
    AxesFound found;
    const AxisFit xFit = fitAxis(std::move(xTicks), positionError);
    const AxisFit yFit = fitAxis(std::move(yTicks), positionError);
    QStringList reasons;
    if (!xFit.ok)
        reasons << QStringLiteral("no labels under the X axis make a scale: ") + xFit.reason;
    if (!yFit.ok)
        reasons << QStringLiteral("no labels beside the Y axis make a scale: ") + yFit.reason;
    found.reason = reasons.join(QStringLiteral("; "));
    // The far-apart ticks: the first and last of each axis (Y counts upwards: its last pixel is
    // the bottom). Where tick positions are uncertain, each is placed where the line through all
    // the ticks of its axis puts its value (a tick at a corner of the frame is hard to place).
    const auto placed = [positionError](const AxisFit& fit) {
        std::vector<AxisTick> t = fit.ticks;
        if (positionError <= 0 || t.size() < 3) return t;
        const auto scaled = [&fit](double v) {
            return fit.scale == AxisScale::Log10 ? std::log10(v) : v;
        };
        double sv = 0, sp = 0, svv = 0, svp = 0;
        const double n = double(t.size());
        for (const AxisTick& k : t) {
            sv += scaled(k.value);
            sp += k.position;
            svv += scaled(k.value) * scaled(k.value);
            svp += scaled(k.value) * k.position;
        }
        const double d = n * svv - sv * sv;
        if (!(std::abs(d) > 0)) return t;
        const double slope = (n * svp - sv * sp) / d, offset = (sp - slope * sv) / n;
        for (AxisTick& k : t)
            k.position = offset + slope * scaled(k.value);
        return t;
    };
    // Each axis read gives its part of the calibration: its pixels of the two corners, its
    // values and its scale.
    Calibration& c = found.calibration;
    QPointF leftBottom, rightTop;
    if (xFit.ok) {
        const std::vector<AxisTick> t = placed(xFit);
        leftBottom.setX(t.front().position);
        rightTop.setX(t.back().position);
        c.xLeftBottom = QString::number(t.front().value, 'g', 15);
        c.xRightTop = QString::number(t.back().value, 'g', 15);
        c.xTransfer = xFit.scale == AxisScale::Log10 ? 1 : 0;
        found.xTicks = xFit.ticks;
        found.xFound = true;
    }
    if (yFit.ok) {
        const std::vector<AxisTick> t = placed(yFit);
        leftBottom.setY(t.back().position);
        rightTop.setY(t.front().position);
        c.yLeftBottom = QString::number(t.back().value, 'g', 15);
        c.yRightTop = QString::number(t.front().value, 'g', 15);
        c.yTransfer = yFit.scale == AxisScale::Log10 ? 1 : 0;
        found.yTicks = yFit.ticks;
        found.yFound = true;
    }
    c.setCorners(leftBottom, rightTop);
    // Values that fall to the right or upwards: an axis drawn reversed, or the minus signs of
    // an axis of negative values not read. Said, and less sure.
    QStringList notes;
    for (const QString& r : {xFit.repaired, yFit.repaired})
        if (!r.isEmpty()) notes << r;
    double xSure = xFit.confidence, ySure = yFit.confidence;
    if (xFit.ok && xFit.ticks.back().value < xFit.ticks.front().value) {
        notes << QStringLiteral("the X values fall to the right");
        xSure *= 0.5;
    }
    if (yFit.ok && yFit.ticks.back().value > yFit.ticks.front().value) {
        notes << QStringLiteral("the Y values fall upwards");
        ySure *= 0.5;
    }
    found.repaired = notes.join(QStringLiteral("; "));
    found.ok = xFit.ok && yFit.ok;
    if (found.ok) found.confidence = std::min(xSure, ySure);
    return found;
}

} // namespace quorvex
