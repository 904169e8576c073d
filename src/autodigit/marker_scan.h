#pragma once

#include "autodigit/recognition.h"
#include "core/raster.h"

#include <QPointF>
#include <QRect>
#include <optional>
#include <vector>

namespace quorvex {

// The markers of a scatter plot (filled and hollow circles, squares, diamonds, triangles, and
// the strokes +, x and *), one point each at the centre of the marker's outline, measured from
// the ink with its anti-aliased edge to a fraction of a pixel.
//
// The pixels of the curve colour (by the recognition's colour rule, straight lines left out as
// it chooses) fall into connected shapes. Shapes of about one marker's size and ink are single
// markers; their average is the marker's template. A shape holding more ink (touching and
// overlapping markers, markers on the line that joins them, error bars through them) gives the
// places where the template fits best, one after the other, as long as the ink there is a
// marker's; much smaller shapes are noise. Where no marker stands alone (hollow markers or the
// strokes + and x on the line that joins them), the long straight strokes are left out to find
// the markers roughly and the template is learnt from all the ink there. A marker partly under
// ink of another colour is measured from the part that shows.
struct MarkerResult {
    std::vector<QPointF> centres; // image pixels, in X order
    double size = 0;              // the marker size used, in pixels (0: no marker)
};

// `size`: the markers' size in pixels (the larger side of their box), 0 to find it.
MarkerResult findMarkers(const Raster& raster, const Recognition& recognition, const QRect& area,
                         int size = 0);

// The centre of the marker at or next to an image position (a click), if one lies within
// `window` pixels of it.
std::optional<QPointF> markerNear(const Raster& raster, const Recognition& recognition, QPointF at,
                                  int window, int size = 0);

} // namespace quorvex
