#!/usr/bin/env python3
"""Runs the shell examples of README.md and compares what they print with what the README shows.

An example is an indented block whose lines start with "$ ": each such line is a command, the
lines after it (up to the next command or the end of the block) what it prints. Lines that start
with "orvane:" are standard error, the others standard output. The commands run one after the
other, as a reader would type them, in a scratch copy of the shipped data (data/ and
docs/satellite-track.csv), with `orvane` being the program under test. `cd DIR` is relative to
the top of that copy; `cat FILE` of a file that does not exist yet creates it with the text
shown, since the README shows such a file to say what goes into it.

    readme-examples.py --orvane PATH [--readme README.md]            check; exit 1 on a difference
    readme-examples.py --orvane PATH [--readme README.md] --update   write the printed text back
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

PROMPT = "    $ "
OUTPUT_INDENT = "    "


def parse_examples(lines):
    """Yields (command, first line index of its output, list of expected lines)."""
    i = 0
    while i < len(lines):
        if not lines[i].startswith(PROMPT):
            i += 1
            continue
        command = lines[i][len(PROMPT) :].rstrip("\n")
        start = i + 1
        j = start
        while (
            j < len(lines)
            and lines[j].startswith(OUTPUT_INDENT)
            and not lines[j].startswith(PROMPT)
        ):
            j += 1
        expected = [line[len(OUTPUT_INDENT) :].rstrip("\n") for line in lines[start:j]]
        yield command, start, j, expected
        i = j


def make_workspace(source):
    workspace = tempfile.mkdtemp(prefix="orvane-readme-")
    shutil.copytree(
        os.path.join(source, "data"),
        os.path.join(workspace, "data"),
        ignore=shutil.ignore_patterns("reference"),
    )
    # The space-weather file, as a user would have downloaded it.
    shutil.copy(os.path.join(source, "data", "reference", "SW-All.csv.gz"), workspace)
    os.makedirs(os.path.join(workspace, "docs"))
    shutil.copy(
        os.path.join(source, "docs", "satellite-track.csv"), os.path.join(workspace, "docs")
    )
    return workspace


def run(command, cwd, workspace, orvane_dir):
    env = dict(os.environ)
    env["PATH"] = orvane_dir + os.pathsep + env.get("PATH", "")
    # The user's table of imported F10.7 days lives in the scratch copy, not in the real home.
    env["XDG_DATA_HOME"] = os.path.join(workspace, "user-data")
    result = subprocess.run(
        ["bash", "-c", command], cwd=cwd, env=env, capture_output=True, text=True, timeout=120
    )
    return result.stdout.splitlines(), result.stderr.splitlines()


def printed_text(command, expected, cwd, workspace, orvane_dir):
    """What the command prints, in the README's order: standard error first, then standard
    output, as on a terminal for these programs (they report before they write results)."""
    if command.startswith("cd "):
        return None, os.path.join(workspace, command[3:].strip())
    if command.startswith("cat "):
        path = os.path.join(cwd, command[4:].strip())
        if not os.path.exists(path):
            with open(path, "w", encoding="utf-8") as file:
                file.write("\n".join(expected) + "\n")
    out, err = run(command, cwd, workspace, orvane_dir)
    return err + out, cwd


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orvane", required=True, help="the orvane program to run")
    parser.add_argument(
        "--readme", default=os.path.join(os.path.dirname(__file__), "..", "README.md")
    )
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()

    readme = os.path.abspath(args.readme)
    source = os.path.dirname(readme)
    orvane_dir = tempfile.mkdtemp(prefix="orvane-bin-")
    os.symlink(os.path.abspath(args.orvane), os.path.join(orvane_dir, "orvane"))
    with open(readme, encoding="utf-8") as file:
        lines = file.readlines()

    workspace = make_workspace(source)
    cwd = workspace
    differences = 0
    replacements = []
    try:
        for command, start, end, expected in parse_examples(lines):
            got, cwd = printed_text(command, expected, cwd, workspace, orvane_dir)
            if got is None or got == expected:
                continue
            differences += 1
            replacements.append((start, end, got))
            print(f"README line {start}: $ {command}", file=sys.stderr)
            for line in expected:
                if line not in got:
                    print(f"  README: {line}", file=sys.stderr)
            for line in got:
                if line not in expected:
                    print(f"  prints: {line}", file=sys.stderr)
    finally:
        shutil.rmtree(workspace, ignore_errors=True)
        shutil.rmtree(orvane_dir, ignore_errors=True)

    if args.update and replacements:
        for start, end, got in reversed(replacements):
            lines[start:end] = [OUTPUT_INDENT + line + "\n" for line in got]
        with open(readme, "w", encoding="utf-8") as file:
            file.writelines(lines)
        print(f"readme: {differences} examples updated", file=sys.stderr)
        return 0
    if differences:
        print(
            f"readme: {differences} examples print something else "
            "(update: scripts/readme-examples.py --orvane PATH --update)",
            file=sys.stderr,
        )
        return 1
    print("readme: every example prints what the README shows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
