// A picture as a PNG: an indexed one with the GIF's pixels and palette, index
// 0 transparent; or, shaded, an RGBA one, each pixel's colour lit by the
// hillshade of the cell it shows and the background transparent.
#pragma once

#include <cstdint>
#include <cstdio>

#include "export/relief.hpp"
#include "pipeline/planet.hpp"
#include "world/execution.hpp"
#include "world/palette.hpp"
#include "world/result.hpp"

namespace exports {

// Writes picture to fp in colours; the stream stays open. Rows are reported
// as written, in the stage Writing.
world::Result WritePicturePng(std::FILE* fp, const pipeline::Picture& picture,
                              const world::Palette& colours, const world::Progress& reports = {});

// Writes picture, drawn from planet (whose heights are kept,
// pipeline::HeightsOf), in colours lit by the hillshade of relief; the rows
// are shared among work's threads and reported to its reports. The stream
// stays open.
world::Result WriteShadedPicturePng(std::FILE* fp, const pipeline::Picture& picture,
                                    const pipeline::Planet& planet, const world::Palette& colours,
                                    double relief, const world::Execution& work);

}  // namespace exports
