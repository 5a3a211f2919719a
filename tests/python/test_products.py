# Every file of a planet, saved from Python, holds the bytes that the program
# writes for the same answers, for a planet of each map shape.
import pathlib

import brenmoor
import pytest
from conftest import options_of, program_file

# One planet of each map shape, with answers away from the defaults, and the
# projections that draw it.
PLANETS = [
    pytest.param(dict(seed=42, height=64), ["square"], id="square"),
    pytest.param(dict(seed=7, height=50, iterations=500, water=40, ice=20, colour_mode=1,
                      projection="mercator"), ["mercator"], id="mercator"),
    pytest.param(dict(seed=123, height=60, iterations=3000, water=80, ice=0,
                      projection="orthographic-sp"),
                 ["spherical", "orthographic-np", "orthographic-sp", "gnomic-np", "gnomic-sp"],
                 id="round"),
    pytest.param(dict(seed=2147483647, height=48, iterations=1, water=0, ice=100,
                      projection="stereographic-np"),
                 ["stereographic-np", "stereographic-sp"], id="stereographic"),
]


def files(projections, geographic, palette):
    """Each file: its name, how Python saves it, the program's options for it."""
    for shown in projections:
        for name in (f"{shown}.gif", f"{shown}.png"):
            yield (name, lambda p, path, shown=shown: p.save(path, projection=shown, rotation=137),
                   ["--projection", shown, "--rotation", "137", "-o", name])
    yield ("globe.gif", lambda p, path: p.save(path, rotation=10, frames=5, delay=3),
           ["--rotation", "10", "--frames", "5", "--delay", "3", "-o", "globe.gif"])
    yield ("still.gif", lambda p, path: p.save(pathlib.Path(path)), ["-o", "still.gif"])
    yield ("own.gif", lambda p, path: p.save(path, palette=palette),
           ["--palette", palette, "-o", "own.gif"])
    yield ("own-globe.gif", lambda p, path: p.save(path, frames=3, palette=palette),
           ["--palette", palette, "--frames", "3", "-o", "own-globe.gif"])
    yield ("shaded.png", lambda p, path: p.save(path, shade=True, relief=3.5, palette=palette),
           ["--shade", "--relief", "3.5", "--palette", palette, "-o", "shaded.png"])
    endings = ["png", "pgm", "r16", "raw"] + (["tif"] if geographic else [])
    for ending in endings:
        for scale in ("full", "steps"):
            name = f"heights-{scale}.{ending}"
            yield (name, lambda p, path, scale=scale: p.save_heightmap(path, scale=scale),
                   ["--heightmap", name, "--heightmap-scale", scale])
    yield ("default-scale.png", lambda p, path: p.save_heightmap(path),
           ["--heightmap", "default-scale.png"])
    yield ("texture.png", lambda p, path: p.save_texture(path), ["--texture", "texture.png"])
    yield ("own-texture.png",
           lambda p, path: p.save_texture(path, palette=palette, shade=True, relief=0.25),
           ["--texture", "own-texture.png", "--palette", palette, "--shade", "--relief", "0.25"])
    yield ("normals.png", lambda p, path: p.save_normal_map(path), ["--normal-map", "normals.png"])
    yield ("steep.png", lambda p, path: p.save_normal_map(path, relief=12),
           ["--normal-map", "steep.png", "--relief", "12"])
    if geographic:
        yield ("sphere.glb", lambda p, path: p.save_mesh(path, detail=9), ["--mesh", "sphere.glb",
               "--mesh-detail", "9"])
        yield ("own-sphere.glb",
               lambda p, path: p.save_mesh(path, palette=palette, shade=True, relief=2.5),
               ["--mesh", "own-sphere.glb", "--palette", palette, "--shade", "--relief", "2.5"])


@pytest.mark.parametrize("answers, projections", PLANETS)
def test_every_file_is_the_programs(answers, projections, tmp_path, palette_file):
    planet = brenmoor.Planet(**answers)
    geographic = answers.get("projection") != "mercator"
    for name, save, options in files(projections, geographic, palette_file):
        saved = tmp_path / "python" / name
        saved.parent.mkdir(exist_ok=True)
        save(planet, str(saved))
        program = tmp_path / "program"
        program.mkdir(exist_ok=True)
        planet_options = options_of(answers)
        expected = program_file(planet_options + options, name, program)
        assert saved.read_bytes() == expected, name


def test_a_saved_file_takes_the_place_of_the_one_there(tmp_path):
    saved = tmp_path / "planet.gif"
    saved.write_bytes(b"old")
    brenmoor.Planet(3, height=32).save(saved)
    assert saved.read_bytes().startswith(b"GIF89a")
    assert [p.name for p in tmp_path.iterdir()] == ["planet.gif"], "no temporary is left"
