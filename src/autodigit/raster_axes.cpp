#include "autodigit/raster_axes.h"

#include "core/round.h"

#include <QTransform>
#include <dlfcn.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace quorvex {

// ---- reading labels

struct LabelReader::Engine {
    tesseract::TessBaseAPI api;
    bool ok = false;
};

LabelReader::LabelReader() : engine_(std::make_unique<Engine>()) {
    // The model from the system's tessdata; no file is fetched.
    engine_->ok = engine_->api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
    if (!engine_->ok) return;
    engine_->api.SetVariable("tessedit_char_whitelist", "0123456789.,-+eE");
    // A label is a word or two; no dictionary helps with numbers.
    engine_->api.SetVariable("load_system_dawg", "0");
    engine_->api.SetVariable("load_freq_dawg", "0");
}

LabelReader::~LabelReader() {
    if (engine_ && engine_->ok) engine_->api.End();
}

bool LabelReader::ok() const {
    return engine_->ok;
}

namespace {

// Tesseract runs the recognition of a line on OpenMP threads where the library was built with
// it (Debian's is); for a label of a few letters starting and joining the threads costs four
// times the work. Parallel regions of the calling thread are made to run on that thread alone;
// nothing else of ours uses OpenMP. Looked up at run time so that a build without OpenMP needs
// nothing.
void keepOcrOnThisThread() {
    using SetLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels) setMaxActiveLevels(0);
}

} // namespace

QString LabelReader::read(const QImage& grey) {
    if (!engine_->ok || grey.isNull()) return {};
    keepOcrOnThisThread();
    // Tesseract reads best letters some 40 pixels high: small labels are enlarged a whole
    // number of times, large ones (a scan, a chart drawn for print) brought down to that. Small
    // labels read differently at different sizes: the reading most sizes agree on wins (the
    // longer one on a tie).
    std::map<QString, int> votes;
    const QImage source = grey.convertToFormat(QImage::Format_Grayscale8);
    for (const int target : {32, 40, 52}) {
        const double exact = double(target) / std::max(1, source.height());
        const double scale = exact >= 2 ? std::min(10, int(exact)) : exact;
        const QImage big = source.scaled(std::max(1, Round(source.width() * scale)),
                                         std::max(1, Round(source.height() * scale)),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        constexpr int kMargin = 12;
        QImage framed(big.width() + 2 * kMargin, big.height() + 2 * kMargin,
                      QImage::Format_Grayscale8);
        framed.fill(255);
        for (int y = 0; y < big.height(); ++y)
            std::copy_n(big.constScanLine(y), big.width(), framed.scanLine(y + kMargin) + kMargin);
        for (const tesseract::PageSegMode mode :
             {tesseract::PSM_SINGLE_LINE, tesseract::PSM_SINGLE_CHAR}) {
            engine_->api.SetPageSegMode(mode);
            engine_->api.SetImage(framed.constBits(), framed.width(), framed.height(), 1,
                                  int(framed.bytesPerLine()));
            char* text = engine_->api.GetUTF8Text();
            const QString read = QString::fromUtf8(text).simplified().remove(QLatin1Char(' '));
            delete[] text;
            if (!read.isEmpty()) {
                ++votes[read];
                break;
            }
        }
        // Two sizes agreeing decide it.
        if (votes.size() == 1 && votes.begin()->second >= 2) break;
    }
    QString best;
    int most = 0;
    for (const auto& [text, count] : votes)
        if (count > most || (count == most && text.size() > best.size())) {
            best = text;
            most = count;
        }
    return best;
}

namespace {

// How far a tick found on a raster may be from where its label's value lies: renderers put
// ticks on whole pixels.
constexpr double kTickError = 1.5;

// ---- the chart's ink

// The pixels clearly unlike the paper (its commonest colour): lines, ticks and text.
class Ink {
public:
    explicit Ink(const Raster& raster)
        : raster_(raster), width_(raster.width()), height_(raster.height()) {
        std::map<Colour, int> counts;
        const int step = std::max(1, std::min(width_, height_) / 64);
        for (int y = 0; y < height_; y += step)
            for (int x = 0; x < width_; x += step)
                ++counts[raster.pixel(x, y)];
        Colour paper = kWhite;
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most) {
                paper = colour;
                most = count;
            }
        paper_ = paper;
        paperLuma_ = luma(paper);
        cells_.resize(std::size_t(width_) * std::size_t(height_));
        grey_.resize(cells_.size());
        for (int y = 0; y < height_; ++y) {
            const Colour* row = raster.row(y);
            for (int x = 0; x < width_; ++x) {
                const Colour c = row[x];
                const int difference = std::max({std::abs(redOf(c) - redOf(paper)),
                                                 std::abs(greenOf(c) - greenOf(paper)),
                                                 std::abs(blueOf(c) - blueOf(paper))});
                cells_[index(x, y)] = difference >= kInkDifference;
                grey_[index(x, y)] = std::uint8_t(std::clamp(
                    255 - (paperLuma_ - luma(c)) * 255 / std::max(1, paperLuma_), 0, 255));
            }
        }
    }
    int width() const { return width_; }
    int height() const { return height_; }
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && cells_[index(x, y)];
    }
    // How dark a pixel is against the paper, as a grey level (paper 255).
    std::uint8_t grey(int x, int y) const { return grey_[index(x, y)]; }
    Colour colour(int x, int y) const { return raster_.pixel(x, y); }
    // Whether a pixel is ink of about a colour (a tick has its axis's colour), or a mix of it
    // with the paper (a stroke between two pixels leaves each half covered): near the segment
    // from the paper to the colour, well away from the paper.
    bool inkLike(int x, int y, Colour c) const {
        if (!at(x, y)) return false;
        const Colour p = raster_.pixel(x, y);
        const double d[3] = {double(redOf(p) - redOf(paper_)), double(greenOf(p) - greenOf(paper_)),
                             double(blueOf(p) - blueOf(paper_))};
        const double e[3] = {double(redOf(c) - redOf(paper_)), double(greenOf(c) - greenOf(paper_)),
                             double(blueOf(c) - blueOf(paper_))};
        const double length = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (length < 1) return false; // ink of the paper's colour is no tick
        const double share =
            std::clamp((d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / length, 0.0, 1.0);
        if (share < kLeastShare) return false;
        for (int k = 0; k < 3; ++k)
            if (std::abs(d[k] - share * e[k]) > kSameInk) return false;
        return true;
    }

private:
    static int luma(Colour c) {
        return (299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c)) / 1000;
    }
    std::size_t index(int x, int y) const {
        return std::size_t(y) * std::size_t(width_) + std::size_t(x);
    }
    // A pixel this far from the paper in a channel is ink (anti-aliased edges half as dark
    // are not).
    static constexpr int kInkDifference = 96;
    // Ink this close in every channel to a mix of a colour with the paper is of that colour
    // (JPEG included); a mix needs this much of the colour.
    static constexpr double kSameInk = 64;
    static constexpr double kLeastShare = 0.35;
    const Raster& raster_;
    int width_, height_;
    Colour paper_ = kWhite;
    int paperLuma_ = 255;
    std::vector<char> cells_;
    std::vector<std::uint8_t> grey_;
};

// A long straight line: rows from .. to (horizontal) or columns, and its extent along.
struct Line {
    bool horizontal = true;
    int from = 0, to = 0;
    int start = 0, end = 0;
};

// The horizontal (vertical) lines at least `share` of the picture long, thickest rows grouped.
std::vector<Line> longLines(const Ink& ink, bool horizontal, double share) {
    const int across = horizontal ? ink.height() : ink.width();
    const int along = horizontal ? ink.width() : ink.height();
    const auto at = [&](int a, int b) { return horizontal ? ink.at(b, a) : ink.at(a, b); };
    std::vector<Line> lines;
    for (int a = 0; a < across; ++a) {
        int best = 0, bestStart = 0, run = 0;
        for (int b = 0; b <= along; ++b) {
            if (b < along && at(a, b)) {
                ++run;
                continue;
            }
            if (run > best) {
                best = run;
                bestStart = b - run;
            }
            run = 0;
        }
        if (best < share * along) continue;
        if (!lines.empty() && lines.back().to == a - 1) {
            Line& l = lines.back();
            l.to = a;
            l.start = std::min(l.start, bestStart);
            l.end = std::max(l.end, bestStart + best - 1);
        } else {
            lines.push_back({horizontal, a, a, bestStart, bestStart + best - 1});
        }
    }
    return lines;
}

// A tick: where it stands along its axis (pixels) and how far it reaches out of the axis.
struct Tick {
    double position = 0;
    int outside = 0;
};

// The ticks standing on an axis line: strokes reaching a few pixels out of it on either side,
// or grid lines crossing the plot from it.
std::vector<Tick> ticksOn(const Ink& ink, const Line& axis) {
    const bool h = axis.horizontal;
    const int size = std::max(ink.width(), ink.height());
    const int longest = std::max(4, int(0.04 * size)); // a tick is no longer than this
    const int widest = std::max(6, 3 * (axis.to - axis.from + 1));
    const int plot = h ? ink.height() : ink.width();
    // The axis's colour: the commonest along its middle.
    std::map<Colour, int> colours;
    const int middle = (axis.from + axis.to) / 2;
    for (int along = axis.start; along <= axis.end; ++along)
        ++colours[h ? ink.colour(along, middle) : ink.colour(middle, along)];
    const Colour axisColour =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    const auto at = [&](int along, int across) {
        return h ? ink.inkLike(along, across, axisColour) : ink.inkLike(across, along, axisColour);
    };
    // How far the ink reaches from the line at a place, outwards (below, left) and inwards.
    // (The row next to the axis may hold only its anti-aliased edge.)
    const auto reach = [&](int along, int from, int direction) {
        const int skip = at(along, from) ? 0 : 1;
        int n = 0;
        while (n <= plot && at(along, from + direction * (n + skip)))
            ++n;
        return n == 0 ? 0 : n + skip;
    };
    // The middle of a tick's stroke to a fraction of a pixel: its darkness across it (a pixel
    // beyond each side counts, for the anti-aliased edge) on two rows (columns) of the side it
    // reaches out to, outwards when it does (a curve starting at the corner darkens the inner
    // side), past the axis's anti-aliased edge when the tick is long enough. Each row's
    // lightest darkness in the window is its background (an edge running along the axis).
    const int outFrom = h ? axis.to + 1 : axis.from - 1, outDirection = h ? 1 : -1;
    const int inFrom = h ? axis.from - 1 : axis.to + 1, inDirection = h ? -1 : 1;
    const int alongSize = h ? ink.width() : ink.height();
    const auto darkCentre = [&](int first, int last, bool outwards, int length) {
        double sum = 0, weight = 0;
        const int skip = length >= 3 ? 1 : 0;
        for (int k = skip; k < skip + 2; ++k) {
            const int across = outwards ? outFrom + outDirection * k : inFrom + inDirection * k;
            if (across < 0 || across >= (h ? ink.height() : ink.width())) continue;
            const int lo = std::max(first - 1, 0), hi = std::min(last + 1, alongSize - 1);
            std::vector<double> dark;
            for (int along = lo; along <= hi; ++along)
                dark.push_back(255 - (h ? ink.grey(along, across) : ink.grey(across, along)));
            const double background = *std::min_element(dark.begin(), dark.end());
            for (int along = lo; along <= hi; ++along) {
                sum += (dark[along - lo] - background) * along;
                weight += dark[along - lo] - background;
            }
        }
        return weight > 0 ? sum / weight : (first + last) / 2.0;
    };
    // A group of neighbouring places that are ticks; the places reaching out (in) apart.
    struct Group {
        int start = -1, outFirst = -1, outLast = -1, outLength = 0, inFirst = -1, inLast = -1,
            inLength = 0;
    } group;
    std::vector<Tick> ticks;
    const auto close = [&] {
        if (group.start < 0) return;
        const bool outwards = group.outFirst >= 0;
        const double centre = outwards
                                  ? darkCentre(group.outFirst, group.outLast, true, group.outLength)
                                  : darkCentre(group.inFirst, group.inLast, false, group.inLength);
        ticks.push_back({centre, group.outLength});
        group = Group{};
    };
    const auto add = [&](int along, int out, int in) {
        if (group.start < 0) group.start = along;
        if (out >= 2 && out <= longest) {
            if (group.outFirst < 0) group.outFirst = along;
            group.outLast = along;
            group.outLength = std::max(group.outLength, out);
        } else if (in >= 2) {
            if (group.inFirst < 0) group.inFirst = along;
            group.inLast = along;
            group.inLength = std::max(group.inLength, std::min(in, longest));
        }
    };
    for (int along = axis.start; along <= axis.end; ++along) {
        const int out = reach(along, outFrom, outDirection);
        const int in = reach(along, inFrom, inDirection);
        const bool tick =
            (out >= 2 && out <= longest) || (in >= 2 && in <= longest) || in >= plot / 3;
        // A bar, not a tick: wider than a few strokes of the axis's own width.
        const bool wide = group.start >= 0 && along - group.start > widest;
        if (!tick || wide) close();
        if (tick) add(along, out, in);
    }
    close();
    return ticks;
}

// A box of label ink (inclusive pixel bounds).
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// The label line next to a place: in the window `area`, the pieces of ink small enough for
// letters that keep off the window's sides (curves and lines crossing it do not), the one
// nearest the anchor (on the axis at the place), and the pieces beside it on its line. `turned`
// tells a label written upright (read from bottom to top or top to bottom).
Box labelBox(const Ink& ink, const Box& area, bool belowXAxis, QPointF anchor, bool* turned) {
    const int w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    std::vector<int> piece(std::size_t(w) * std::size_t(h), -1);
    std::vector<Box> pieces;
    std::vector<char> touching;
    std::vector<std::pair<int, int>> stack;
    const auto cell = [&](int x, int y) -> int& {
        return piece[std::size_t(y - area.top) * std::size_t(w) + std::size_t(x - area.left)];
    };
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            if (!ink.at(x, y) || cell(x, y) >= 0) continue;
            const int id = int(pieces.size());
            Box box{x, y, x, y};
            bool edge = false;
            cell(x, y) = id;
            stack.emplace_back(x, y);
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                box.left = std::min(box.left, cx);
                box.right = std::max(box.right, cx);
                box.top = std::min(box.top, cy);
                box.bottom = std::max(box.bottom, cy);
                // The sides along the axis and the far side: what reaches them goes on beyond.
                edge |= belowXAxis ? (cx == area.left || cx == area.right || cy == area.bottom)
                                   : (cy == area.top || cy == area.bottom || cx == area.left);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < area.left || nx > area.right || ny < area.top ||
                            ny > area.bottom || !ink.at(nx, ny) || cell(nx, ny) >= 0)
                            continue;
                        cell(nx, ny) = id;
                        stack.emplace_back(nx, ny);
                    }
            }
            pieces.push_back(box);
            touching.push_back(edge);
        }
    const int tallest = std::max(8, int(0.06 * std::max(ink.width(), ink.height())));
    const auto letter = [&](std::size_t i) {
        return !touching[i] && pieces[i].bottom - pieces[i].top + 1 <= tallest &&
               pieces[i].right - pieces[i].left + 1 <= 3 * tallest;
    };
    // The piece nearest the anchor.
    std::optional<std::size_t> seed;
    double nearest = 1e18;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!letter(i)) continue;
        const Box& p = pieces[i];
        const double dx = std::max({double(p.left) - anchor.x(), anchor.x() - p.right, 0.0});
        const double dy = std::max({double(p.top) - anchor.y(), anchor.y() - p.bottom, 0.0});
        const double d = std::hypot(dx, dy);
        if (d < nearest) {
            nearest = d;
            seed = i;
        }
    }
    if (!seed) return {};
    // Its line: pieces overlapping its rows, close beside it (a dot or a minus sign overlaps
    // a part of the rows only); or, for a label turned upright beside the Y axis, pieces
    // overlapping its columns close above and below it.
    const auto grow = [&](bool alongRows, int* count) {
        Box line = pieces[*seed];
        std::vector<char> taken(pieces.size(), 0);
        taken[*seed] = 1;
        *count = 1;
        for (bool grown = true; grown;) {
            grown = false;
            const int height = line.bottom - line.top + 1, width = line.right - line.left + 1;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (taken[i] || !letter(i)) continue;
                const Box& p = pieces[i];
                const int overlap =
                    alongRows ? std::min(p.bottom, line.bottom) - std::max(p.top, line.top) + 1
                              : std::min(p.right, line.right) - std::max(p.left, line.left) + 1;
                const int gap = alongRows ? std::max(p.left - line.right, line.left - p.right) - 1
                                          : std::max(p.top - line.bottom, line.top - p.bottom) - 1;
                const int most =
                    alongRows ? std::max(3, int(0.8 * height)) : std::max(2, int(0.5 * width));
                if (overlap <= 0 || gap > most) continue;
                taken[i] = 1;
                ++*count;
                line.left = std::min(line.left, p.left);
                line.right = std::max(line.right, p.right);
                line.top = std::min(line.top, p.top);
                line.bottom = std::max(line.bottom, p.bottom);
                grown = true;
            }
        }
        return line;
    };
    int across = 0, upright = 0;
    const Box line = grow(true, &across);
    if (!belowXAxis && across == 1) {
        const Box column = grow(false, &upright);
        if (upright >= 2 && column.bottom - column.top > column.right - column.left) {
            *turned = true;
            return column;
        }
    }
    return line;
}

// The grey picture of a box (with a pixel of paper around it).
QImage crop(const Ink& ink, const Box& box) {
    const int w = box.right - box.left + 3, h = box.bottom - box.top + 3;
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            image.scanLine(y - box.top + 1)[x - box.left + 1] = ink.grey(x, y);
    return image;
}

// The text of a label: a raised exponent (its ink ends well above the line's foot) is read
// apart and joined with "^".
QString labelText(const Ink& ink, const Box& box, LabelReader& reader) {
    // The foot and the head of each column of ink.
    const int height = box.bottom - box.top + 1;
    std::vector<int> foot(std::size_t(box.right - box.left + 1), -1), head = foot;
    for (int x = box.left; x <= box.right; ++x) {
        for (int y = box.bottom; y >= box.top; --y)
            if (ink.at(x, y)) {
                foot[std::size_t(x - box.left)] = y;
                break;
            }
        for (int y = box.top; y <= box.bottom; ++y)
            if (ink.at(x, y)) {
                head[std::size_t(x - box.left)] = y;
                break;
            }
    }
    // The raised part: the columns at the right whose ink ends well above the line's foot (an
    // exponent's foot stands about halfway up the digits before it), reaching up to the top of
    // the box while the digits before it start lower (the arm of a "4" ends high too, but
    // starts low).
    const int raisedFoot = box.bottom - std::max(2, int(0.25 * height));
    int split = box.right + 1;
    for (int x = box.right; x >= box.left; --x) {
        const int f = foot[std::size_t(x - box.left)];
        if (f < 0) continue;
        if (f <= raisedFoot)
            split = x;
        else
            break;
    }
    int raisedHead = box.bottom, baseHead = box.bottom;
    for (int x = box.left; x <= box.right; ++x) {
        const int h = head[std::size_t(x - box.left)];
        if (h < 0) continue;
        int& top = x >= split ? raisedHead : baseHead;
        top = std::min(top, h);
    }
    const bool raised = raisedHead <= box.top + std::max(1, int(0.1 * height)) &&
                        baseHead >= box.top + std::max(2, int(0.15 * height));
    if (raised && split > box.left && split <= box.right && height >= 8) {
        Box base = box, exponent = box;
        base.right = split - 1;
        exponent.left = split;
        exponent.bottom = raisedFoot;
        while (base.right > base.left && foot[std::size_t(base.right - box.left)] < 0)
            --base.right;
        const QString b = reader.read(crop(ink, base)), e = reader.read(crop(ink, exponent));
        if (!b.isEmpty() && !e.isEmpty()) return b + QLatin1Char('^') + e;
    }
    return reader.read(crop(ink, box));
}

// Whether a label read has a leading zero before another digit ("05", "-00", "05e3"): the
// reading lost a decimal point.
bool lostPoint(const QString& text) {
    const qsizetype first =
        text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    return text.size() > first + 1 && text[first] == QLatin1Char('0') && text[first + 1].isDigit();
}

// Each tick's label: the text read beside it, when the label's middle lies nearer that tick
// than any other (minor ticks have none). `labelsBottom` is the lowest row of the labels read.
// A label that shows a lost decimal point makes the axis's labels doubtful: none, and `doubt`
// says which.
std::vector<AxisTick> labelledTicks(const Ink& ink, const Line& axis,
                                    const std::vector<Tick>& ticks, LabelReader& reader,
                                    int* labelsBottom, QString* doubt) {
    std::vector<AxisTick> out;
    *labelsBottom = -1;
    if (ticks.empty()) return out;
    const bool h = axis.horizontal;
    int outside = 0;
    for (const Tick& t : ticks)
        outside = std::max(outside, t.outside);
    const int reachOut = int(0.12 * (h ? ink.height() : ink.width())) + 4;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double p = ticks[i].position;
        const double before = i > 0 ? p - ticks[i - 1].position : 1e9;
        const double after = i + 1 < ticks.size() ? ticks[i + 1].position - p : 1e9;
        const double gap = std::min(before, after);
        const double half = std::min(std::max(before, after), 1e9) / 2;
        Box area;
        if (h) {
            area = {int(std::floor(p - half)), axis.to + outside + 2, int(std::ceil(p + half)),
                    axis.to + outside + 2 + reachOut};
        } else {
            const double rows = std::min(half, 0.05 * ink.height() + 6);
            area = {axis.from - outside - 2 - reachOut, int(std::floor(p - rows)),
                    axis.from - outside - 2, int(std::ceil(p + rows))};
        }
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = std::min(area.right, ink.width() - 1);
        area.bottom = std::min(area.bottom, ink.height() - 1);
        if (area.empty()) continue;
        bool turned = false;
        const Box box =
            labelBox(ink, area, h, h ? QPointF(p, area.top) : QPointF(area.right, p), &turned);
        if (box.empty()) continue;
        const double middle = h ? box.centreX() : box.centreY();
        if (std::abs(middle - p) > std::max(2.0, 0.45 * std::min(gap, 2 * half))) continue;
        std::optional<double> value;
        QString text;
        if (turned) {
            // Turned a quarter either way: the reading that is a number.
            for (const double angle : {90.0, -90.0}) {
                text = reader.read(crop(ink, box).transformed(QTransform().rotate(angle)));
                value = tickLabelValue(text);
                if (value) break;
            }
        } else {
            text = labelText(ink, box, reader);
            // The OCR drops a narrow "1" before an exponent mark now and then ("e-2").
            if (text.size() >= 2 && (text[0] == QLatin1Char('e') || text[0] == QLatin1Char('E')))
                text.prepend(QLatin1Char('1'));
            value = tickLabelValue(text);
        }
        if (!value) continue;
        // "05" is no way to print a number: the decimal point of "0.5" was not read, and the
        // axis's other labels ("10" for "1.0") may have lost theirs unseen.
        if (lostPoint(text)) {
            *doubt = text;
            return {};
        }
        out.push_back({p, *value});
        *labelsBottom = std::max(*labelsBottom, box.bottom);
    }
    return out;
}

// The factor or offset printed at an axis's end (see axisFactor), in a window near the anchor.
std::optional<AxisFactor> factorIn(const Ink& ink, Box area, QPointF anchor, LabelReader& reader) {
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, ink.width() - 1);
    area.bottom = std::min(area.bottom, ink.height() - 1);
    if (area.empty()) return std::nullopt;
    bool turned = false;
    const Box box = labelBox(ink, area, true, anchor, &turned);
    if (box.empty()) return std::nullopt;
    return axisFactor(labelText(ink, box, reader));
}

void applyFactor(std::vector<AxisTick>& ticks, const AxisFactor& factor) {
    for (AxisTick& t : ticks)
        t.value = t.value * factor.scale + factor.offset;
}

} // namespace

AxesFound findAxesInRaster(const Raster& raster, LabelReader& reader) {
    AxesFound found;
    if (!reader.ok()) {
        found.reason = QStringLiteral("the OCR model is missing (package tesseract-ocr-eng)");
        return found;
    }
    if (raster.isEmpty()) {
        found.reason = QStringLiteral("no picture");
        return found;
    }
    const Ink ink(raster);
    std::vector<Line> rows = longLines(ink, true, 0.25), columns = longLines(ink, false, 0.25);
    if (rows.empty() && columns.empty()) {
        found.reason = QStringLiteral("no axis lines");
        return found;
    }
    const int w = ink.width(), h = ink.height();
    // The X axis from the lowest line up, the Y axis from the leftmost right, the first whose
    // labels make a scale.
    std::reverse(rows.begin(), rows.end());
    std::vector<AxisTick> xTicks, yTicks;
    QString xDoubt, yDoubt;
    // Two labels read by OCR fit any scale, so a misreading of either would go unseen: an axis
    // needs three.
    const auto readable = [](const std::vector<AxisTick>& ticks, bool* two) {
        const bool fits = fitAxis(ticks, kTickError).ok;
        *two |= fits && ticks.size() == 2;
        return fits && ticks.size() >= 3;
    };
    bool xTwo = false, yTwo = false;
    double xAxisRow = 0, yAxisColumn = 0;
    for (const Line& line : rows) {
        int labelsBottom = -1;
        xTicks = labelledTicks(ink, line, ticksOn(ink, line), reader, &labelsBottom, &xDoubt);
        xAxisRow = (line.from + line.to) / 2.0;
        if (!readable(xTicks, &xTwo)) continue;
        // A factor under the labels at the axis's right end (1e6: the labels are millions).
        if (const auto factor =
                factorIn(ink,
                         {line.end - int(0.3 * w), labelsBottom + 1, line.end + int(0.06 * w) + 2,
                          labelsBottom + 2 + int(0.08 * h)},
                         QPointF(line.end, labelsBottom + 1), reader))
            applyFactor(xTicks, *factor);
        break;
    }
    for (const Line& line : columns) {
        yAxisColumn = (line.from + line.to) / 2.0;
        // Y counts down the picture: the ticks' positions are rows.
        int labelsEnd = -1;
        yTicks = labelledTicks(ink, line, ticksOn(ink, line), reader, &labelsEnd, &yDoubt);
        if (!readable(yTicks, &yTwo)) continue;
        // A factor above the axis's top.
        if (const auto factor = factorIn(ink,
                                         {line.from - int(0.03 * w), line.start - 2 - int(0.1 * h),
                                          line.to + int(0.3 * w), line.start - 3},
                                         QPointF(line.from, line.start - 3), reader))
            applyFactor(yTicks, *factor);
        break;
    }
    for (std::vector<AxisTick>* ticks : {&xTicks, &yTicks})
        if (ticks->size() == 2) ticks->clear();
    AxesFound axes = axesFromTicks(std::move(xTicks), std::move(yTicks), kTickError);
    QStringList doubts;
    const auto doubtOf = [](const QString& lost, bool two, const char* axis) {
        if (!lost.isEmpty())
            return QStringLiteral("a label %1 read as \"%2\" lost its decimal point")
                .arg(QLatin1String(axis), lost);
        return two ? QStringLiteral("only two labels %1 were read").arg(QLatin1String(axis))
                   : QString();
    };
    const QString xDoubtText = axes.xFound ? QString() : doubtOf(xDoubt, xTwo, "under the X axis");
    const QString yDoubtText = axes.yFound ? QString() : doubtOf(yDoubt, yTwo, "beside the Y axis");
    for (const QString& d : {xDoubtText, yDoubtText})
        if (!d.isEmpty()) doubts << d;
    // (The other axis's reason stays when it failed otherwise.)
    const bool otherFailed =
        (xDoubtText.isEmpty() && !axes.xFound) || (yDoubtText.isEmpty() && !axes.yFound);
    if (!doubts.isEmpty())
        axes.reason = doubts.join(QStringLiteral("; ")) +
                      (otherFailed ? QStringLiteral("; ") + axes.reason : QString());
    axes.xAxisRow = xAxisRow;
    axes.yAxisColumn = yAxisColumn;
    return axes;
}

AxesFound findAxes(const Raster& raster, const VectorLayer* layer, LabelReader& reader) {
    if (layer) {
        AxesFound exact = findAxesInLayer(*layer);
        if (exact.ok) return exact;
    }
    const AxesFound read = findAxesInRaster(raster, reader);
    return layer ? placedOnLayer(read, *layer, kTickError) : read;
}

} // namespace quorvex
