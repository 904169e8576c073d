#pragma once

#include "autodigit/axis_labels.h"
#include "core/raster.h"

#include <QImage>
#include <QString>
#include <memory>

namespace quorvex {

// Reads the text of one line of a tick label from a small grey picture: Tesseract's English
// model, restricted to the characters numbers are written with. The model is loaded once per
// reader (about a tenth of a second).
class LabelReader {
public:
    LabelReader();
    ~LabelReader();
    LabelReader(const LabelReader&) = delete;
    LabelReader& operator=(const LabelReader&) = delete;
    // Whether the model could be loaded (the package tesseract-ocr-eng installs it).
    bool ok() const;
    // The text of a label line (dark on light); "" when nothing is read.
    QString read(const QImage& grey);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

// The axes of a raster chart: the X axis is the lowest long horizontal line (the frame's bottom,
// or an axis through the plot), the Y axis the leftmost long vertical one; their ticks are the
// short strokes standing on them (or the grid lines meeting them), and each tick's label is read
// from the picture beside it by OCR (a raised exponent after "10" read apart and joined). The
// calibration takes the two far-apart labelled ticks of each axis, as on a vector picture;
// `reason` says why an axis could not be read.
AxesFound findAxesInRaster(const Raster& raster, LabelReader& reader);

// The axes of a picture: from its vector layer's paths and words when it has a layer that gives
// them (exact), else from the raster by OCR, with the ticks put on the layer's tick paths.
AxesFound findAxes(const Raster& raster, const VectorLayer* layer, LabelReader& reader);

} // namespace quorvex
