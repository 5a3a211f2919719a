# Builds the compiled module brenmoor._brenmoor with CMake, into the package
# of src/python/brenmoor; the version is the CMake project's.
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
# What setuptools writes besides the wheel stays in build/, out of the sources.
BUILD = ROOT / "build"


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(brenmoor VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures a CMake tree of its own under build_temp and builds the one target."""

    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        tree = Path(self.build_temp).resolve() / "cmake"
        made = tree / "module"
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(tree), *generator,
             "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DBRENMOOR_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}", f"-DBRENMOOR_PYTHON_MODULE_DIR={made}"],
            check=True)
        subprocess.run(["cmake", "--build", str(tree), "--target", "brenmoor_python"], check=True)
        built = [f for f in made.iterdir() if f.name.startswith("_brenmoor.")]
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


BUILD.mkdir(exist_ok=True)
setup(
    version=project_version(),
    packages=["brenmoor"],
    package_dir={"": "src/python"},
    package_data={"brenmoor": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("brenmoor._brenmoor", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    options={"egg_info": {"egg_base": str(BUILD)}},
)
