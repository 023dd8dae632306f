"""What the module's tests share: the source tree's folders and the command line.

The tests import ogden_fit from PYTHONPATH (the build's python folder, as
CTest sets it) and run the command line named by OGDEN_FIT_BINARY; a test
that needs the command line without it is skipped, and says so.
"""
import json
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = SOURCE / "examples" / "filled_rubber.csv"
LABORATORY = SOURCE / "examples" / "laboratory"


class CommandLine:
    """The ogden-fit binary, run from the source tree as the documents run it."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        """(status, standard output, standard error) of a run on `args`."""
        done = subprocess.run([self.path, *map(str, args)], capture_output=True, text=True,
                              cwd=SOURCE, stdin=subprocess.DEVNULL, check=False)
        return done.returncode, done.stdout, done.stderr

    def json(self, *args):
        """The --json document of a run on `args`."""
        status, out, err = self.run("--json", *args)
        assert out, err
        return json.loads(out)


@pytest.fixture(scope="session")
def command_line():
    path = os.environ.get("OGDEN_FIT_BINARY")
    if not path:
        pytest.skip("OGDEN_FIT_BINARY names no ogden-fit binary to compare with")
    return CommandLine(path)
