# The program that the module's files and messages are compared with, run
# with the options that match a planet's answers.
import os
import subprocess

import pytest

PROGRAM = os.environ["BRENMOOR_EXE"]

# The answers of Planet(...) that are options of the program, with their
# defaults; the program's option is the name with - for _.
ANSWERS = {"seed": None, "height": 256, "iterations": 2000, "water": 65, "ice": 8,
           "colour_mode": 0, "projection": "square"}


def options_of(answers):
    """The program's options for Planet(**answers)."""
    options = []
    for name, default in ANSWERS.items():
        value = answers.get(name, default)
        options += ["--" + name.replace("_", "-"), str(value)]
    return options


def run_program(options, cwd):
    return subprocess.run([PROGRAM, *options], cwd=cwd, capture_output=True, text=True)


def program_file(options, name, cwd):
    """The bytes of the file name that the program writes with options."""
    run = run_program(options, cwd)
    assert run.returncode == 0, run.stderr
    return (cwd / name).read_bytes()


def refusal(options, cwd):
    """The program's words for options it refuses: its first line of error
    output, without the program's name."""
    run = run_program(options, cwd)
    assert run.returncode == 2, run.stderr
    first = run.stderr.splitlines()[0]
    assert first.startswith("brenmoor: ")
    return first[len("brenmoor: "):]


def read_pgm(data):
    """The header's comment line and the 16-bit samples of a binary PGM, as
    rows of integers."""
    import numpy

    fields = data.split(b"\n", 4)
    magic, comment, size, maximum, samples = fields
    assert magic == b"P5" and maximum == b"65535"
    width, height = (int(n) for n in size.split())
    rows = numpy.frombuffer(samples, dtype=">u2").reshape(height, width)
    return comment.decode(), rows.astype(numpy.int64)


# A palette of one's own: three colours in place of the first ones.
PALETTE = """GIMP Palette
Name: three
Columns: 3
# a comment
255 0 0 red
0 255 0
10 20 30 dark
"""


@pytest.fixture
def palette_file(tmp_path_factory):
    """The path of a file holding PALETTE."""
    path = tmp_path_factory.mktemp("palette") / "three.gpl"
    path.write_text(PALETTE)
    return str(path)


@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    """Runs the test in its own empty directory."""
    monkeypatch.chdir(tmp_path)
    return tmp_path
