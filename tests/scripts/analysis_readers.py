#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The file for analysis tools, read by pandas and numpy as the README shows,
gives the numbers of the program's own file for the four layouts.

Usage: analysis_readers.py RUNNER SIM_FOLDER
The runner writes both files from the simulated oscilloscope; the program's
file in the C locale with the comma separator, the other in a French locale
(its decimal separator must stay a full stop).
"""
import os
import subprocess
import sys
import tempfile

import numpy
import pandas

RUNNER, SIM_FOLDER = sys.argv[1:3]
# The comment lines to skip, as the README gives them.
COMMENT_LINES = {1: 6, 2: 8}
LAYOUTS = [
    ([], 1, False),
    (["--raw"], 1, True),
    (["--two-channels"], 2, False),
    (["--raw", "--two-channels"], 2, True),
]


def write(folder, name, args, locale):
    path = os.path.join(folder, name)
    env = dict(os.environ, LD_LIBRARY_PATH=SIM_FOLDER, ACQ3091_BUS="", LC_ALL=locale,
               XDG_CONFIG_HOME=os.path.join(folder, "no-settings"))
    env.pop("ACQ3091_SIM", None)
    subprocess.run([RUNNER, *args, path], env=env, check=True)
    return path


def program_columns(path, channels, raw):
    """The data columns of the program's own file, read by hand."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    assert lines[-1] == b"", "the last line ends with CR LF"
    rows = [line.decode("ascii").split(",") for line in lines[8 * channels:-1]]
    assert len(rows) == 4000, len(rows)
    convert = int if raw else float
    return [[convert(text) for text in column] for column in zip(*rows)]


def expected_columns(program, raw):
    """The analysis file's columns: the raw ones start with n."""
    return [list(range(1, 4001))] + program if raw else program


def check(label, names, columns, want_names, want_columns):
    assert names == want_names, f"{label}: names {names} != {want_names}"
    for name, got, want in zip(names, columns, want_columns):
        got = [float(v) for v in got]
        assert got == [float(v) for v in want], f"{label}: column {name} differs"


def main():
    with tempfile.TemporaryDirectory() as folder:
        for options, channels, raw in LAYOUTS:
            label = " ".join(options) or "converted, one channel"
            program = write(folder, "texte.txt", ["--separator", "virgule", *options], "C")
            analysis = write(folder, "analyse.csv", ["--format", "analyse", *options],
                             "fr_FR.UTF-8")
            want = expected_columns(program_columns(program, channels, raw), raw)
            if raw:
                want_names = ["n"] + ["voie0", "voie1"][:channels]
            else:
                want_names = ["temps_s"] + ["voie0_V", "voie1_V"][:channels]

            frame = pandas.read_csv(analysis, comment="#")
            check("pandas, " + label, list(frame.columns),
                  [frame[name].tolist() for name in frame.columns], want_names, want)

            table = numpy.genfromtxt(analysis, delimiter=",", names=True,
                                     skip_header=COMMENT_LINES[channels])
            assert table.shape == (4000,), f"numpy, {label}: shape {table.shape}"
            check("numpy, " + label, list(table.dtype.names),
                  [table[name].tolist() for name in table.dtype.names], want_names, want)
            print(f"{label}: pandas and numpy read the same numbers")


main()
