"""The example of docs/python.md prints what the page shows, and the
plotting example runs with or without Matplotlib."""
import contextlib
import io
import os
import pathlib
import re
import subprocess
import sys

from conftest import SOURCE

MARKER = "<!-- the example, run by tests/python/test_docs.py"


def example_and_output():
    """The page's example code and the plain block of its output."""
    page = (SOURCE / "docs" / "python.md").read_text()
    after = page[page.index(MARKER):]
    match = re.search(r"```python\n(.*?)```\n.*?```\n(.*?)```", after, re.S)
    return match.group(1), match.group(2)


def test_the_documents_example_prints_what_it_shows(monkeypatch):
    code, shown = example_and_output()
    monkeypatch.chdir(SOURCE)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "docs/python.md", "exec"), {})
    assert printed.getvalue() == shown


def test_the_plotting_example_runs(tmp_path):
    out = tmp_path / "fit.png"
    done = subprocess.run([sys.executable, str(SOURCE / "examples" / "python" / "plot_fit.py"),
                           str(out)], capture_output=True, text=True, check=False,
                          env={**os.environ, "MPLBACKEND": "Agg"})
    assert done.returncode == 0, done.stderr
    assert "3 terms" in done.stdout
    assert out.exists() or "Matplotlib is not installed" in done.stdout


def test_the_imported_package_is_the_sources():
    # The build copies the package's Python half; an edit of it alone must
    # reach the build, or these tests run the code of an earlier build.
    import ogden_fit
    built = pathlib.Path(ogden_fit.__file__).read_bytes()
    assert built == (SOURCE / "python" / "ogden_fit" / "__init__.py").read_bytes()
