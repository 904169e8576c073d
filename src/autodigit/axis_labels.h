#pragma once

#include "image/vector_page.h"
#include "tools/calibration.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvex {

// Reading an axis from its tick labels: what a label says, and the scale the labels of one axis
// make together. The pieces of finding the axes of a chart by themselves.

// The number a tick label shows, or nothing: a decimal point or comma, a sign (also the
// typographic minus U+2212 and the dashes fonts draw for it), and the exponent forms 1e3, 1E-3,
// 10^3, 10^-3, 10³ (superscript digits and minus), 2×10³, 2x10^3 and 2·10³. Spaces (also thin
// ones) inside the label are ignored.
std::optional<double> tickLabelValue(const QString& text);

// A tick of one axis: where it is along the axis (pixels) and the value its label gives.
struct AxisTick {
    double position = 0;
    double value = 0;
};

enum class AxisScale { Linear, Log10 };

// The scale the ticks make: linear, or log10 when the values form a geometric sequence. When
// the labels do not fit at first, what the sequence makes certain is repaired: signs lost on one
// side of zero (a minus sign the text extraction dropped), or one label read wrong among at least
// four. Otherwise it is refused with the reason. `positionError`: how far (pixels) a tick's
// position may be off (ticks of a raster picture lie on whole or half pixels); the ticks fit a
// scale within that or a thousandth of their span.
// A factor or offset printed at the end of an axis instead of long tick labels ("1e6",
// "x10^6", "+1.005e3", "1e-3+2e1"): a tick labelled v stands for v * scale + offset. Only
// exponent forms count, as a plain number there may be anything.
struct AxisFactor {
    double scale = 1, offset = 0;
};
std::optional<AxisFactor> axisFactor(const QString& text);

struct AxisFit {
    bool ok = false;
    AxisScale scale = AxisScale::Linear;
    std::vector<AxisTick> ticks; // as repaired, in order of position
    QString repaired;            // what was repaired, for the user ("" when nothing)
    QString reason;              // why it was refused
    // How sure the scale is, 0..1: 1 for three or more labels exactly on it as read.
    double confidence = 0;
};
AxisFit fitAxis(std::vector<AxisTick> ticks, double positionError = 0);

// The axes of a vector picture from its paths and text: the X axis is the longest horizontal
// line, the Y axis the longest vertical one; their ticks are the short lines standing on them,
// and each tick's label the text beside it (an exponent written raised after "10" joins it).
// The calibration takes the two far-apart ticks of each axis as its corners (fractional pixels),
// their values, and the scale the labels make. `reason` says why an axis could not be read.
struct AxesFound {
    bool ok = false; // both axes read
    // The axes read; the calibration holds the parts of the axes read (the pixels of the two
    // corners along it, its values and scale), and `reason` says why the others were not.
    bool xFound = false, yFound = false;
    Calibration calibration;
    std::vector<AxisTick> xTicks, yTicks; // the ticks used, with their values
    double xAxisRow = 0, yAxisColumn = 0; // where the axis lines lie (pixels)
    QString repaired, reason;
    double confidence = 0; // the lesser of the two axes' (see AxisFit)
};
AxesFound findAxesInLayer(const VectorLayer& layer);

// The axes read from a picture's raster put on its vector layer: each tick moves to the short
// straight path standing on its axis within `positionError` pixels of it (figures whose words
// are drawn as outlines have paths but no text to read), and the calibration is made again.
AxesFound placedOnLayer(const AxesFound& axes, const VectorLayer& layer, double positionError);

// The calibration the labelled ticks of the two axes give (positions in pixels, X across, Y
// down), or the reason there is none.
AxesFound axesFromTicks(std::vector<AxisTick> xTicks, std::vector<AxisTick> yTicks,
                        double positionError = 0);

} // namespace quorvex
