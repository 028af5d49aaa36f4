"""Builds the compiled part of the Python module with the project's CMake, configured to make
only the pip package (ORVANE_PYTHON_PACKAGE), and installs it with its data into the wheel."""

import hashlib
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE_DIR = os.path.dirname(os.path.abspath(__file__))
# setuptools' own build folders, below build/ beside the CMake build trees.
SETUPTOOLS_BUILD_DIR = os.path.join("build", "pip")


def project_version():
    """The version of CMakeLists.txt's project(), the one the library reports."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as cmake_lists:
        match = re.search(r"project\(orvane VERSION ([0-9.]+)", cmake_lists.read())
    if match is None:
        raise RuntimeError("CMakeLists.txt names no project version")
    return match.group(1)


def pybind11_cmake_arguments():
    """The pybind11 that pip installed for the build, when there is one; otherwise CMake finds
    the system's (Debian's pybind11-dev)."""
    try:
        import pybind11
    except ImportError:
        return []
    return [f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"]


class CMakeBuild(build_ext):
    """Configures, builds and installs the CMake component "python" (the package orvane/, its
    compiled module and its data) into the folder setuptools makes the wheel of."""

    def build_extension(self, ext):
        # One CMake tree per installation of Python (venvs of one share it), so that a tree
        # configured for one interpreter is never reused for another of the same version.
        interpreter = hashlib.sha1(os.path.realpath(sys.base_prefix).encode()).hexdigest()[:10]
        build_dir = os.path.abspath(os.path.join(self.build_temp, f"cmake-{interpreter}"))
        package_root = os.path.abspath(self.build_lib)
        configure = [
            "cmake",
            "-S",
            SOURCE_DIR,
            "-B",
            build_dir,
            "-DCMAKE_BUILD_TYPE=Release",
            "-DORVANE_PYTHON_PACKAGE=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
            *pybind11_cmake_arguments(),
        ]
        if shutil.which("ninja") and not os.environ.get("CMAKE_GENERATOR"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        build = ["cmake", "--build", build_dir, "--target", "_orvane"]
        if not os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
            build += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(build, check=True)
        subprocess.run(
            ["cmake", "--install", build_dir, "--component", "python", "--prefix", package_root],
            check=True,
        )
        if not os.path.exists(self.get_ext_fullpath(ext.name)):
            raise RuntimeError(
                f"CMake built no {self.get_ext_fullpath(ext.name)}: the module's "
                "name does not match this interpreter"
            )


os.makedirs(os.path.join(SOURCE_DIR, SETUPTOOLS_BUILD_DIR), exist_ok=True)
setup(
    version=project_version(),
    packages=["orvane"],
    package_dir={"orvane": "python/orvane"},
    ext_modules=[Extension("orvane._orvane", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={
        "build": {"build_base": SETUPTOOLS_BUILD_DIR},
        "egg_info": {"egg_base": SETUPTOOLS_BUILD_DIR},
    },
    zip_safe=False,
)
