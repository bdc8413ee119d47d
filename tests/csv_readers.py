#!/usr/bin/env python3
"""CSV files of a run read by the CSV readers of other tools, each value compared with the
value the definition gives: Python's csv module, or DuckDB's read_csv with automatic
detection (through its Node package, found by Node's module search or in the global npm
folder). Values hold every byte from 128 to 255, which must arrive as the characters they
stand for in code page 437, and the awkward texts that CSV quoting is about.

Usage: csv_readers.py python|duckdb path/to/synthor
Exit code 77 (skipped) when the reader is not installed.
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# Awkward values as written in the definition's choice list, in code page 437 bytes, each
# with the value a reader must give back. A value the run trims to nothing is empty.
HIGH = bytes(range(128, 256))
AWKWARD = [
    (b'"a,b"', "a,b"),
    (b'"say \\"hi\\""', 'say "hi"'),
    (b'"it\'s"', "it's"),
    (b'"x\\",\\"y"', 'x","y'),
    (b'"  lead"', "lead"),
    (b'"trail  "', "trail"),
    (b'"   "', ""),
    (b'""', ""),
    (b'"\\\\."', "\\."),
    (b'"back\\\\slash"', "back\\slash"),
    (b'"caf\x82 \xc9\xcd\xbb"', "caf\u00e9 \u2554\u2550\u2557"),
    (b'"\xe1\xff"', "\u00df\u00a0"),
    (b'"12"', "12"),
]


def definition():
    items = b"; ".join(item for item, _ in AWKWARD)
    count = str(len(AWKWARD)).encode()
    return b"\n".join([
        b"SYNTHOR VERSION 1.01",
        b"@CHOICE, AWK, " + items,
        b"@COUNT, TURN, LIST;AWK, " + count,
        b"@DATABASE, HIGH, high.csv, CSV, REPLACE",
        b"@FIELD KEY, H, 2, KEYCOUNT",
        b'@FIELD DATA, V, 100, 128, "' + HIGH + b'"',
        b"@GENERATE, HIGH, 1",
        b"@DATABASE, AWK, awk.csv, CSV, REPLACE",
        b"@FIELD KEY, ID, 3, KEYCOUNT",
        b"@FIELD PF-KEY, P, HIGH;H, " + count + b", " + count + b", 100",
        b"@FIELD SF-KEY, LATER, LATE;L",
        b"@FIELD DATA, V, 100, 14, COUNT;;TURN;N;;1",
        b"@DATABASE, LATE, late.csv, CSV, REPLACE",
        b"@FIELD KEY, L, 2, KEYCOUNT",
        b"@FIELD SF-KEY, A, AWK;ID",
        b"@GENERATE, LATE, 1",
        b"",
    ])


# What each file must hold: the header, then each record's values; None is a foreign key
# that carries no key.
def expected_files():
    return {
        "HIGH.CSV": (["H", "V"], [["1", HIGH.decode("cp437")]]),
        "AWK.CSV": (["ID", "P", "LATER", "V"],
                    [[str(i + 1), "1", None, value] for i, (_, value) in enumerate(AWKWARD)]),
    }


def run_synthor(program, folder):
    with open(os.path.join(folder, "DEF.DEF"), "wb") as out:
        out.write(definition())
    run = subprocess.run([program, "DEF.DEF"], cwd=folder, capture_output=True)
    if run.returncode != 0:
        sys.exit("FAILED: synthor ended with %d\n%s" % (run.returncode, run.stderr.decode("cp437")))


def python_reader(folder, name):
    with open(os.path.join(folder, name), newline="", encoding="utf-8") as text:
        rows = list(csv.reader(text))
    return rows[0], rows[1:]


DUCKDB_SCRIPT = r"""
const { DuckDBInstance } = require('@duckdb/node-api');
(async () => {
  const [file, quotedNulls] = process.argv.slice(1);
  const connection = await (await DuckDBInstance.create(':memory:')).connect();
  const options = quotedNulls === 'default' ? '' : ', allow_quoted_nulls = false';
  const path = file.replace(/'/g, "''");
  const result = await connection.runAndReadAll(
      `SELECT COLUMNS(*)::VARCHAR FROM read_csv('${path}'${options})`);
  console.log(JSON.stringify({ names: result.columnNames(), rows: result.getRows() }));
})().catch((error) => { console.error(String(error)); process.exit(1); });
"""


def node_environment():
    env = dict(os.environ)
    paths = [p for p in env.get("NODE_PATH", "").split(os.pathsep) if p]
    npm = shutil.which("npm")
    if npm:
        root = subprocess.run([npm, "root", "-g"], capture_output=True, text=True)
        if root.returncode == 0 and root.stdout.strip():
            paths.append(root.stdout.strip())
    env["NODE_PATH"] = os.pathsep.join(paths)
    return env


def duckdb_available():
    node = shutil.which("node")
    if node is None:
        return "node is not installed"
    probe = subprocess.run([node, "-e", "require('@duckdb/node-api')"], env=node_environment(),
                           capture_output=True)
    if probe.returncode != 0:
        return ("DuckDB's Node package is not installed "
                "(npm install -g @duckdb/node-api installs it)")
    return None


def duckdb_reader(folder, name, quoted_nulls):
    run = subprocess.run(["node", "-e", DUCKDB_SCRIPT, os.path.join(folder, name), quoted_nulls],
                         env=node_environment(), capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("FAILED: DuckDB could not read %s: %s" % (name, run.stderr))
    result = json.loads(run.stdout)
    return result["names"], [list(row) for row in result["rows"]]


def compare(what, found, expected, failures):
    if found != expected:
        failures.append("%s: found %r, expected %r" % (what, found, expected))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("python", "duckdb"):
        sys.exit("usage: csv_readers.py python|duckdb path/to/synthor")
    reader, program = sys.argv[1], os.path.abspath(sys.argv[2])
    if reader == "duckdb":
        missing = duckdb_available()
        if missing:
            print("skipped: " + missing)
            return SKIP
    failures = []
    with tempfile.TemporaryDirectory(prefix="synthor-csv-") as folder:
        run_synthor(program, folder)
        for name, (header, rows) in expected_files().items():
            if reader == "python":
                # The csv module has no missing value: a key without key reads as "".
                names, found = python_reader(folder, name)
                compare(name + " header", names, header, failures)
                compare(name + " rows", found,
                        [["" if v is None else v for v in row] for row in rows], failures)
                continue
            # Every value as written; "" is a value, the key without key is NULL.
            names, found = duckdb_reader(folder, name, "off")
            compare(name + " header", names, header, failures)
            compare(name + " rows", found, rows, failures)
            # By default DuckDB reads "" as NULL too; every other value stays.
            want = [[None if v == "" else v for v in row] for row in rows]
            compare(name + " rows by default", duckdb_reader(folder, name, "default")[1], want,
                    failures)
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        return 1
    print("%s: every value of %d files read back as written" % (reader, len(expected_files())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
