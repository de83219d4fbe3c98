import os
import subprocess

import pytest


def pytest_addoption(parser):
    parser.addoption("--hygrocalc-cases", required=True,
                     help="the C++ program that computes property-library cases")


class Library:
    """The property library called from C++, one process for many cases."""

    def __init__(self, program):
        self.program = program
        # A sanitized program carries its own runtime; the one preloaded for the interpreter
        # would clash with it.
        self.env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}

    def names(self):
        listing = subprocess.run([self.program, "--list"], check=True, capture_output=True,
                                 text=True, env=self.env)
        return listing.stdout.split()

    def run(self, cases):
        """(units, function, arguments) -> ("ok", results) or ("error", message), in order."""
        lines = "".join(f"{units} {name} {' '.join(repr(float(a)) for a in args)}\n"
                        for units, name, args in cases)
        output = subprocess.run([self.program], input=lines, check=True, capture_output=True,
                                text=True, env=self.env).stdout.splitlines()
        assert len(output) == len(cases), output
        results = []
        for line in output:
            kind, _, rest = line.partition(" ")
            results.append((kind, tuple(float(v) for v in rest.split()) if kind == "ok" else rest))
        return results


@pytest.fixture(scope="session")
def library(request):
    return Library(request.config.getoption("--hygrocalc-cases"))
