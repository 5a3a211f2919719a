# Refused answers raise ValueError with the program's words for the same
# options; memory too short for a map raises MemoryError, a file that cannot
# be written OSError.
import errno
import os
import subprocess
import sys
import textwrap

import brenmoor
import pytest
from conftest import refusal

PLANET = dict(seed=1, height=16, iterations=10)


def planet():
    return brenmoor.Planet(**PLANET)


# A call of the module and the options the program refuses with the same words.
REFUSALS = [
    pytest.param(lambda: brenmoor.Planet(-1), ["--seed", "-1"], id="seed-below"),
    pytest.param(lambda: brenmoor.Planet(2**31), ["--seed", str(2**31)], id="seed-above"),
    pytest.param(lambda: brenmoor.Planet(1, height=0), ["--height", "0"], id="height-below"),
    pytest.param(lambda: brenmoor.Planet(1, height=4097), ["--height", "4097"], id="height-above"),
    pytest.param(lambda: brenmoor.Planet(1, iterations=32768), ["--iterations", "32768"],
                 id="iterations"),
    pytest.param(lambda: brenmoor.Planet(1, water=101), ["--water", "101"], id="water"),
    pytest.param(lambda: brenmoor.Planet(1, ice=-1), ["--ice", "-1"], id="ice"),
    pytest.param(lambda: brenmoor.Planet(1, colour_mode=2), ["--colour-mode", "2"],
                 id="colour-mode"),
    pytest.param(lambda: brenmoor.Planet(1, projection="polar"), ["--projection", "polar"],
                 id="projection"),
    pytest.param(lambda: brenmoor.Planet(1, threads=0), ["--threads", "0"], id="threads"),
    pytest.param(lambda: planet().picture(rotation=361), ["--rotation", "361"],
                 id="picture-rotation"),
    pytest.param(lambda: planet().save("p.gif", rotation=-1), ["--rotation", "-1"],
                 id="save-rotation"),
    pytest.param(lambda: planet().save("p.gif", frames=1), ["--frames", "1"], id="frames"),
    pytest.param(lambda: planet().save("p.gif", frames=2, delay=1),
                 ["--frames", "2", "--delay", "1"], id="delay"),
    pytest.param(lambda: planet().save("p.gif", delay=20), ["--delay", "20"],
                 id="delay-of-a-still"),
    pytest.param(lambda: planet().save("p.png", frames=2), ["--frames", "2", "-o", "p.png"],
                 id="animation-as-png"),
    pytest.param(lambda: planet().save("p.jpg"), ["-o", "p.jpg"], id="picture-name"),
    pytest.param(lambda: planet().save("p.gif", shade=True), ["--shade"], id="shaded-gif"),
    pytest.param(lambda: planet().save("p.png", shade=True, relief=0), ["--relief", "0.0"],
                 id="relief-zero"),
    pytest.param(lambda: planet().save_normal_map("n.png", relief=1000.5), ["--relief", "1000.5"],
                 id="relief-above"),
    pytest.param(lambda: planet().save_texture("t.png", relief=float("nan")), ["--relief", "nan"],
                 id="relief-nan"),
    pytest.param(lambda: planet().save("p.gif", palette="missing.gpl"),
                 ["--palette", "missing.gpl"], id="palette-missing"),
    pytest.param(lambda: planet().save_heightmap("h.png", scale="log"),
                 ["--heightmap-scale", "log"], id="heightmap-scale"),
    pytest.param(lambda: brenmoor.Planet(1, height=16, projection="mercator").save_heightmap(
        "h.tif"), ["--projection", "mercator", "--heightmap", "h.tif"], id="geotiff-of-mercator"),
    pytest.param(lambda: planet().save_texture("t.gif"), ["--texture", "t.gif"], id="texture-name"),
    pytest.param(lambda: planet().save_normal_map("n.jpg"), ["--normal-map", "n.jpg"],
                 id="normal-map-name"),
    pytest.param(lambda: planet().save_heightmap("h.jpg"), ["--heightmap", "h.jpg"],
                 id="heightmap-name"),
    pytest.param(lambda: planet().save_mesh("m.gltf"), ["--mesh", "m.gltf"], id="mesh-name"),
    pytest.param(lambda: planet().save_mesh("m.glb", detail=1), ["--mesh-detail", "1"],
                 id="mesh-detail-below"),
    pytest.param(lambda: planet().save_mesh("m.glb", detail=1025), ["--mesh-detail", "1025"],
                 id="mesh-detail-above"),
    pytest.param(lambda: brenmoor.Planet(1, height=16, projection="mercator").save_mesh("m.glb"),
                 ["--projection", "mercator", "--mesh", "m.glb"], id="mesh-of-mercator"),
]


@pytest.mark.parametrize("call, options", REFUSALS)
def test_a_refused_answer_has_the_programs_words(call, options, in_tmp):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == refusal(options, in_tmp)
    assert list(in_tmp.iterdir()) == [], "nothing is written"


def test_a_palette_not_of_gimp_has_the_programs_words(in_tmp):
    (in_tmp / "bad.gpl").write_text("GIMP Palette\n255 0 0\n999 0 0\n")
    for call in (lambda: planet().save("p.gif", palette="bad.gpl"),
                 lambda: brenmoor.palette("bad.gpl")):
        with pytest.raises(ValueError) as raised:
            call()
        assert str(raised.value) == refusal(["--palette", "bad.gpl"], in_tmp)
    assert [p.name for p in in_tmp.iterdir()] == ["bad.gpl"]


def test_a_projection_of_another_map_shape_is_refused(in_tmp):
    square = planet()
    for call in (lambda: square.picture("mercator"), lambda: square.save("p.gif", "spherical")):
        with pytest.raises(ValueError, match="needs a map of another shape"):
            call()
    assert list(in_tmp.iterdir()) == []


@pytest.mark.parametrize("call", [
    lambda: brenmoor.Planet(1.5), lambda: brenmoor.Planet("1"),
    lambda: brenmoor.Planet(1, projection=2), lambda: planet().save(3)])
def test_an_answer_of_another_type_is_a_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_a_file_in_a_missing_directory_is_an_os_error(in_tmp):
    with pytest.raises(FileNotFoundError) as raised:
        planet().save("missing/p.gif")
    assert raised.value.errno == errno.ENOENT and raised.value.filename == "missing/p.gif"


def in_child(script):
    """Runs script in a Python of its own, whose limits end with it."""
    run = subprocess.run([sys.executable, "-c", textwrap.dedent(script)], capture_output=True,
                         text=True)
    assert run.returncode == 0, run.stderr
    return run.stdout.split()


def test_a_failed_write_keeps_the_file_there(in_tmp):
    (in_tmp / "p.gif").write_bytes(b"old")
    outcome = in_child("""
        import resource, brenmoor
        planet = brenmoor.Planet(1, height=256)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1000, resource.RLIM_INFINITY))
        try:
            planet.save("p.gif")
        except OSError as error:
            print(type(error).__name__)
    """)
    assert outcome == ["OSError"]
    assert [p.name for p in in_tmp.iterdir()] == ["p.gif"], "no temporary is left"
    assert (in_tmp / "p.gif").read_bytes() == b"old"


# Lets the address space grow by a few megabytes at most, then as far as it may.
LIMITED = """
    import resource, brenmoor, os
    def limit(limited):
        pages = int(open("/proc/self/statm").read().split()[0])
        soft = pages * os.sysconf("SC_PAGE_SIZE") + (16 << 20) if limited else resource.RLIM_INFINITY
        resource.setrlimit(resource.RLIMIT_AS, (soft, resource.RLIM_INFINITY))
    def outcome(call):
        try:
            call()
            print("done")
        except MemoryError as error:
            print(type(error).__name__)
"""


def test_a_map_too_large_for_the_memory_is_a_memory_error():
    # the tallest square map: 8192 x 4096 cells of 4 bytes, a picture of 8192 x 4096 bytes
    outcomes = in_child(LIMITED + """
    limit(True)
    outcome(lambda: brenmoor.Planet(9, height=4096, iterations=1, threads=1))
    limit(False)
    tallest = brenmoor.Planet(9, height=4096, iterations=1, threads=1)
    limit(True)
    outcome(lambda: tallest.picture())
    limit(False)
    outcome(lambda: tallest.picture())
    """)
    assert outcomes == ["MemoryError", "MemoryError", "done"]
