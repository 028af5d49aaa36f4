"""Fixtures of the Python module's tests: the module of the build tree, its C library through
ctypes, and the build's `orvane` program (paths from the environment that ctest sets)."""

import ctypes
import os
import subprocess

import pytest

import orvane

# No user's own table of imported F10.7 days: the tests see the shipped table.
os.environ["XDG_DATA_HOME"] = "/nonexistent/orvane-test-data-home"


@pytest.fixture(scope="session")
def coefficients():
    return orvane.Coefficients()


@pytest.fixture(scope="session")
def data_dir():
    return os.environ["ORVANE_TEST_DATA_DIR"]


class CLibrary:
    """liborvane.so through ctypes: an independent way to call the same C functions."""

    class Error(ctypes.Structure):
        _fields_ = [
            ("code", ctypes.c_int),
            ("index", ctypes.c_size_t),
            ("message", ctypes.c_char * 512),
        ]

    def __init__(self, path, coefficient_file):
        self.lib = ctypes.CDLL(path)
        self.lib.orvane_load.restype = ctypes.c_void_p
        self.lib.orvane_load.argtypes = [ctypes.c_char_p, ctypes.POINTER(self.Error)]
        self.lib.orvane_free.argtypes = [ctypes.c_void_p]
        d = ctypes.c_double
        self.lib.orvane_vtec.argtypes = [
            ctypes.c_void_p,
            d,
            d,
            d,
            ctypes.c_int,
            ctypes.c_int,
            d,
            ctypes.POINTER(d),
            ctypes.POINTER(self.Error),
        ]
        err = self.Error()
        self.handle = self.lib.orvane_load(coefficient_file.encode(), ctypes.byref(err))
        assert self.handle, err.message

    def vtec(self, lat, lon, ut, month, day, f107):
        """(value, None) or (None, message)."""
        tec = ctypes.c_double()
        err = self.Error()
        code = self.lib.orvane_vtec(
            self.handle,
            float(lat),
            float(lon),
            float(ut),
            int(month),
            int(day),
            float(f107),
            ctypes.byref(tec),
            ctypes.byref(err),
        )
        return (tec.value, None) if code == 0 else (None, err.message.decode())


@pytest.fixture(scope="session")
def c_library():
    return CLibrary(os.environ["ORVANE_TEST_LIBRARY"], orvane.default_coefficient_file())


def run_cli(args, input_text=None, cwd=None):
    return subprocess.run(
        [os.environ["ORVANE_TEST_CLI"], *args],
        input=input_text,
        capture_output=True,
        text=True,
        cwd=cwd,
        check=False,
    )


@pytest.fixture(scope="session")
def cli():
    return run_cli
