// The pixel source: the colour index of the cursor's pixel under the chosen
// projection, or -1 once the raster is done.
#pragma once

#include <cstdint>

namespace projection {

std::int32_t GIFNextPixel();

}  // namespace projection
