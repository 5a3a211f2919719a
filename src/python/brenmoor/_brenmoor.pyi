# The types of the compiled module; its docstrings hold the ranges.
import os
from typing import Optional, Tuple, Union

import numpy
import numpy.typing

__version__: str
PROJECTIONS: Tuple[str, ...]

def palette(
    file: Optional[Union[str, os.PathLike[str]]] = None,
) -> numpy.typing.NDArray[numpy.uint8]:
    """The colours of the palette indices, those of the GIMP palette file named
    so in place of the first ones when one is: a new (256, 3) uint8 array of
    red, green and blue. Index 0 is the background around a disc, 1 to 15 sea
    (deep to shallow), 16 to 31 land (low to high), 32 to 48 ice."""

class Planet:
    """A planet built from its answers, as the command line's options take them.

      seed         0 to 2147483647
      height       the map height, 1 to 4096: the rows of a square, Mercator or
                   stereographic map, the diameter of a round view
      iterations   great-circle cuts, 1 to 32767
      water        percentage of the surface under water, 0 to 100
      ice          percentage of each polar cap, 0 to 100
      colour_mode  0 graded with ice caps, 1 sea and land
      projection   the shape of the map, by a name of PROJECTIONS; the planet
                   draws in every projection of its shape, one of
                     square
                     mercator
                     spherical, orthographic-np, orthographic-sp, gnomic-np, gnomic-sp
                     stereographic-np, stereographic-sp
      threads      threads that share the work, 1 to 256; None: one per
                   core; the planet is the same whatever the threads

    An answer out of its range or an unknown projection raises ValueError with the
    command line's message; a map too large for the memory at hand raises
    MemoryError. The GIL is released while a planet is built, drawn or written,
    so that threads of Python make planets at once."""

    def __init__(
        self,
        seed: int,
        height: int = 256,
        iterations: int = 2000,
        water: int = 65,
        ice: int = 8,
        colour_mode: int = 0,
        projection: str = "square",
        threads: Optional[int] = None,
    ) -> None:
        """Builds the planet of the answers; see help(Planet)."""
    @property
    def seed(self) -> int:
        """The answer the planet was built from."""
    @property
    def height(self) -> int:
        """The answer the planet was built from."""
    @property
    def iterations(self) -> int:
        """The answer the planet was built from."""
    @property
    def water(self) -> int:
        """The answer the planet was built from."""
    @property
    def ice(self) -> int:
        """The answer the planet was built from."""
    @property
    def colour_mode(self) -> int:
        """The answer the planet was built from."""
    @property
    def projection(self) -> str:
        """The projection whose map shape the planet was built for."""
    @property
    def threads(self) -> int:
        """The threads that build, draw and write the planet."""
    @property
    def map_width(self) -> int:
        """Columns of the map: one turn of longitude."""
    @property
    def map_height(self) -> int:
        """Rows of the map, from the North Pole to the South Pole."""
    @property
    def heights(self) -> numpy.typing.NDArray[numpy.int32]:
        """The summed height of every cell: a read-only int32 array of shape
        (map_height, map_width), row 0 at the North Pole, column 0 at longitude 0
        going east. It shares the planet's memory and keeps the planet alive."""
    @property
    def colours(self) -> numpy.typing.NDArray[numpy.uint8]:
        """The palette index of every cell, in a read-only uint8 array shaped and
        ordered as heights; palette() gives the colours."""
    @property
    def min_height(self) -> int:
        """The lowest height of any cell."""
    @property
    def sea_level(self) -> int:
        """The lowest height that is land."""
    @property
    def max_height(self) -> int:
        """The highest height of any cell."""
    def picture(
        self, projection: Optional[str] = None, rotation: int = 0
    ) -> numpy.typing.NDArray[numpy.uint8]:
        """The planet drawn in projection (None: the planet's own), turned by rotation
        degrees (0 to 360): a new uint8 array of palette indices, shape
        (height, width), row 0 at the top; index 0 is the transparent background
        around a disc. A projection of another map shape raises ValueError."""
    def save(
        self,
        path: Union[str, os.PathLike[str]],
        projection: Optional[str] = None,
        rotation: int = 0,
        frames: int = 0,
        delay: int = 8,
        palette: Optional[Union[str, os.PathLike[str]]] = None,
        shade: bool = False,
        relief: float = 1.0,
    ) -> None:
        """Writes the picture the command line writes with -o path: a PNG for a name
        ending in .png, else a GIF, of the planet in projection (None: its own)
        turned by rotation degrees (0 to 360).
        With frames (2 to 360) the GIF is a rotating globe, each frame shown
        for delay hundredths of a second (2 to 65535).
        palette names a GIMP palette file (.gpl) whose colours take the place of
        the first ones of palette(); shade lights a PNG by the hillshade of its
        cells (a GIF is never shaded), the heights exaggerated by relief
        (above 0, at most 1000).
        It appears only once complete, through a temporary beside it, as the command
        line writes its files; a refused name or answer raises ValueError with the
        command line's message, a failed write OSError, an existing file kept."""
    def save_heightmap(self, path: Union[str, os.PathLike[str]], scale: str = "full") -> None:
        """Writes the heightmap the command line writes with --heightmap path, row 0 at
        the North Pole: 16-bit samples as a PNG (.png), a PGM (.pgm) or raw, least
        significant byte first (.r16, .raw), in scale, full or steps (from the lowest
        cell, 0, to the highest, 65535, or 1 a step above min_height); or the
        heights as 32-bit floats on longitude and latitude, a GeoTIFF (.tif), for
        every map but Mercator's.
        It appears only once complete, through a temporary beside it, as the command
        line writes its files; a refused name or answer raises ValueError with the
        command line's message, a failed write OSError, an existing file kept."""
    def save_texture(
        self,
        path: Union[str, os.PathLike[str]],
        palette: Optional[Union[str, os.PathLike[str]]] = None,
        shade: bool = False,
        relief: float = 1.0,
    ) -> None:
        """Writes the texture the command line writes with --texture path (a .png): the
        colour of every map cell, in the order of heights.
        palette names a GIMP palette file (.gpl) whose colours take the place of
        the first ones of palette(); shade lights a PNG by the hillshade of its
        cells (a GIF is never shaded), the heights exaggerated by relief
        (above 0, at most 1000).
        It appears only once complete, through a temporary beside it, as the command
        line writes its files; a refused name or answer raises ValueError with the
        command line's message, a failed write OSError, an existing file kept."""
    def save_normal_map(self, path: Union[str, os.PathLike[str]], relief: float = 1.0) -> None:
        """Writes the normal map the command line writes with --normal-map path (a
        .png): red east, green north, blue up, in the order of heights, the heights
        exaggerated by relief (above 0, at most 1000).
        It appears only once complete, through a temporary beside it, as the command
        line writes its files; a refused name or answer raises ValueError with the
        command line's message, a failed write OSError, an existing file kept."""
    def save_mesh(
        self,
        path: Union[str, os.PathLike[str]],
        detail: int = 128,
        palette: Optional[Union[str, os.PathLike[str]]] = None,
        shade: bool = False,
        relief: float = 1.0,
    ) -> None:
        """Writes the mesh the command line writes with --mesh path (a .glb): a sphere
        of radius 1 from a cube of detail quads along each edge (2 to 1024), the land pushed out by
        relief x 0.05 x (h - sea_level) / (max_height - min_height), the texture
        inside; every map but Mercator's.
        palette names a GIMP palette file (.gpl) whose colours take the place of
        the first ones of palette(); shade lights a PNG by the hillshade of its
        cells (a GIF is never shaded), the heights exaggerated by relief
        (above 0, at most 1000).
        It appears only once complete, through a temporary beside it, as the command
        line writes its files; a refused name or answer raises ValueError with the
        command line's message, a failed write OSError, an existing file kept."""
