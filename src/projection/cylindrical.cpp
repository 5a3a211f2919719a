// Square (0) and Mercator (1): the raster is the map itself.
#include "projection/lookups.hpp"

namespace projection {

// One pixel per map cell; the rows of the two maps already follow their projection.
MapCell MapItself(const Pixel& p, Pole) { return {p.curx, p.cury}; }

}  // namespace projection
