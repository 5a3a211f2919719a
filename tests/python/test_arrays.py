# The arrays of a planet against the program's files: the heights against
# its heightmap, the colours and pictures against its GIFs as Pillow decodes
# them; and the lifetime of the arrays that share a planet's memory.
import gc

import brenmoor
import numpy
import pytest
from conftest import options_of, program_file, read_pgm
from PIL import Image

PLANETS = [
    pytest.param(dict(seed=42, height=64), id="square"),
    pytest.param(dict(seed=7, height=50, water=40, colour_mode=1, projection="mercator"),
                 id="mercator"),
    pytest.param(dict(seed=123, height=60, ice=0, projection="gnomic-np"), id="round"),
    pytest.param(dict(seed=9, height=48, ice=100, projection="stereographic-sp"),
                 id="stereographic"),
]


@pytest.mark.parametrize("answers", PLANETS)
def test_heights_are_the_heightmaps_steps_above_the_lowest(answers, tmp_path):
    planet = brenmoor.Planet(**answers)
    comment, samples = read_pgm(program_file(
        options_of(answers) + ["--heightmap", "h.pgm", "--heightmap-scale", "steps"], "h.pgm",
        tmp_path))
    heights = planet.heights
    assert heights.dtype == numpy.int32
    assert heights.shape == (planet.map_height, planet.map_width) == samples.shape
    assert numpy.array_equal(heights, samples + planet.min_height)
    assert comment == (f"# MinHeight {planet.min_height} SeaLevel {planet.sea_level} "
                       f"MaxHeight {planet.max_height}")
    assert planet.max_height == heights.max()


@pytest.mark.parametrize("answers", PLANETS)
def test_pictures_are_the_programs_gifs(answers, tmp_path):
    planet = brenmoor.Planet(**answers)
    program_file(options_of(answers) + ["--rotation", "200", "-o", "p.gif"], "p.gif", tmp_path)
    with Image.open(tmp_path / "p.gif") as gif:
        expected = numpy.array(gif)
        palette = numpy.array(gif.getpalette()[:768], dtype=numpy.uint8).reshape(256, 3)
    picture = planet.picture(rotation=200)
    assert picture.dtype == numpy.uint8 and picture.flags.writeable
    assert numpy.array_equal(picture, expected)
    assert numpy.array_equal(brenmoor.palette(), palette)


def test_a_palette_of_ones_own_takes_the_place_of_the_first_colours(palette_file):
    built_in, own = brenmoor.palette(), brenmoor.palette(palette_file)
    assert numpy.array_equal(own[:3], [[255, 0, 0], [0, 255, 0], [10, 20, 30]])
    assert numpy.array_equal(own[3:], built_in[3:])


def test_colours_are_the_square_picture_unturned(tmp_path):
    answers = dict(seed=5, height=40, ice=30)
    planet = brenmoor.Planet(**answers)
    program_file(options_of(answers) + ["-o", "p.gif"], "p.gif", tmp_path)
    with Image.open(tmp_path / "p.gif") as gif:
        expected = numpy.array(gif)
    assert planet.colours.dtype == numpy.uint8
    assert numpy.array_equal(planet.colours, expected)


def test_a_picture_in_another_projection_of_the_map_shape(tmp_path):
    planet = brenmoor.Planet(11, height=40, projection="spherical")
    assert planet.picture().shape == (40, 40)
    assert not numpy.array_equal(planet.picture("gnomic-sp"), planet.picture())


def test_the_views_outlive_the_planets_name():
    planet = brenmoor.Planet(1, height=64)
    heights, colours = planet.heights, planet.colours
    kept = heights.copy(), colours.copy()
    del planet
    gc.collect()
    # planets of the same size take the memory a freed planet would leave
    others = [brenmoor.Planet(seed, height=64) for seed in (2, 3)]
    assert numpy.array_equal(heights, kept[0]) and numpy.array_equal(colours, kept[1])
    assert not numpy.array_equal(others[0].heights, kept[0])


def test_the_views_are_read_only_and_share_the_planets_memory():
    planet = brenmoor.Planet(1, height=16)
    for view in (planet.heights, planet.colours):
        assert not view.flags.writeable and not view.flags.owndata
        with pytest.raises(ValueError):
            view[0, 0] = 1
    assert planet.heights.base is planet and planet.colours.base is planet
    assert numpy.shares_memory(planet.heights, planet.heights), "each view is of the one map"
