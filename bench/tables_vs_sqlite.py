#!/usr/bin/env python3
"""Table work in VELKAN and in sqlite3, side by side, on the same data.

Makes a 100,000-record table (NAME C20, CITY C12, QTY N5, AMOUNT N10.2)
from one text file, then times in each: an index on the 20-character
name, SUM ... FOR, COUNT ... FOR, REPLACE ALL, COPY TO ... FOR, LIST ...
TO FILE, 10,000 SEEKs of names in a random order (each a SELECT by name
in sqlite3), and PACK after deleting about half (VACUUM after a DELETE,
which rebuilds the index too, as PACK with the index open does).
VELKAN runs each step as a program of its own under `velkan --run`, timed
from outside less the time of a program that only opens the table; sqlite3
runs the same steps in one session with .timer on.

Usage: bench/tables_vs_sqlite.py [path/to/velkan] [records]
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

STEPS = ["index", "sum", "count", "replace", "copy", "list", "seek", "pack"]
SEEKS = 10000

# Each step is a program of its own, timed from outside; a program that
# only opens the table is timed the same way and taken off.
STEP_PROGRAMS = {
    "index": "INDEX ON NAME TO BNAME",
    "sum": "SUM AMOUNT TO total FOR QTY > 50",
    "count": "COUNT TO n FOR QTY > 50",
    "replace": "REPLACE ALL QTY WITH QTY + 1",
    "copy": "COPY TO HALF FOR QTY > 50",
    "list": "LIST NAME, QTY TO FILE LISTED",
    # The names to find stand in KEYS.TXT, 20 characters and CR LF each.
    "seek": ("SET INDEX TO BNAME\nt := MEMOREAD(\"KEYS.TXT\")\nfound := 0\n"
             "FOR i := 0 TO %d\n   SEEK SUBSTR(t, i * 22 + 1, 20)\n   IF FOUND()\n      found++\n"
             "   ENDIF\nNEXT\n? found" % (SEEKS - 1)),
    "pack": "SET INDEX TO BNAME\nPACK",
}
# Run before PACK, untimed, as the DELETE before sqlite's VACUUM is.
DELETE_PROGRAM = "DELETE FOR QTY > 50"
RUNS = 3

SQL_BEFORE_SEEKS = """
.timer on
CREATE INDEX bname ON bench(name);
SELECT 'sum', SUM(amount) FROM bench WHERE qty > 50;
SELECT 'count', COUNT(*) FROM bench WHERE qty > 50;
UPDATE bench SET qty = qty + 1;
CREATE TABLE half AS SELECT * FROM bench WHERE qty > 50;
.output listed.txt
SELECT name, qty FROM bench;
.output found.txt
"""
SQL_AFTER_SEEKS = """
.output stdout
DELETE FROM bench WHERE qty > 50;
VACUUM;
"""


def make_rows(n):
    rnd = random.Random(19)
    cities = ["Oslo", "Bergen", "Trondheim", "Stavanger", "Molde", "Tromso"]
    rows = []
    for i in range(n):
        name = "".join(rnd.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(12)) + "%08d" % i
        rows.append((name, rnd.choice(cities), rnd.randint(1, 100), round(rnd.uniform(1, 9999), 2)))
    return rows


def seek_keys(rows):
    rnd = random.Random(7)
    return [rows[rnd.randrange(len(rows))][0] for _ in range(SEEKS)]


def run_velkan(velkan, work, rows):
    with open(os.path.join(work, "BENCH.TXT"), "w") as f:
        for r in rows:
            f.write('"%s","%s",%d,%.2f\r\n' % r)
    make = ('DBCREATE("BENCH", {{"NAME", "C", 20, 0}, {"CITY", "C", 12, 0}, {"QTY", "N", 5, 0}, '
            '{"AMOUNT", "N", 10, 2}})\nUSE BENCH\nAPPEND FROM BENCH.TXT DELIMITED\n? LASTREC()\n')
    with open(os.path.join(work, "MAKE.PRG"), "w") as f:
        f.write(make)
    env = dict(os.environ, VELKAN_HOME=work)
    subprocess.run([velkan, "--run", "MAKE"], cwd=work, env=env, check=True, capture_output=True)

    def timed(name, body):
        with open(os.path.join(work, name + ".PRG"), "w") as f:
            f.write("USE BENCH\n" + body + "\n")
        start = time.perf_counter()
        subprocess.run([velkan, "--run", name], cwd=work, env=env, check=True, capture_output=True)
        return time.perf_counter() - start

    with open(os.path.join(work, "KEYS.TXT"), "w", newline="") as f:
        f.write("".join(k + "\r\n" for k in seek_keys(rows)))
    base = min(timed("OPENONLY", "") for _ in range(RUNS))
    times = {}
    for step in STEPS:
        if step == "pack":
            timed("DELETE", DELETE_PROGRAM)
        # REPLACE changes the table, so each step runs once, in order, like sqlite's.
        times[step] = max(0.0, timed(step.upper(), STEP_PROGRAMS[step]) - base)
    return times


def run_sqlite(work, rows):
    db = os.path.join(work, "bench.db")
    with open(os.path.join(work, "bench.csv"), "w") as f:
        for r in rows:
            f.write('%s,%s,%d,%.2f\n' % r)
    setup = ("CREATE TABLE bench(name TEXT, city TEXT, qty INTEGER, amount REAL);\n"
             ".mode csv\n.import bench.csv bench\n")
    subprocess.run(["sqlite3", db], input=setup, cwd=work, check=True, text=True, capture_output=True)
    seeks = "".join("SELECT qty FROM bench WHERE name = '%s';\n" % k for k in seek_keys(rows))
    out = subprocess.run(["sqlite3", db], input=SQL_BEFORE_SEEKS + seeks + SQL_AFTER_SEEKS, cwd=work,
                         check=True, text=True, capture_output=True).stdout
    reals = [float(m) for m in re.findall(r"Run Time: real ([0-9.]+)", out)]
    # .timer reports every statement: one each for the first six steps, one
    # a SEEK, then the DELETE (not a step of its own) and the VACUUM.
    times = dict(zip(STEPS[:6], reals[:6]))
    times["seek"] = sum(reals[6:6 + SEEKS])
    times["pack"] = reals[6 + SEEKS + 1]
    return times


def main():
    velkan = sys.argv[1] if len(sys.argv) > 1 else "build/velkan"
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    if not shutil.which("sqlite3"):
        sys.exit("sqlite3 is not installed (Debian package sqlite3)")
    velkan = os.path.abspath(velkan)
    rows = make_rows(n)
    with tempfile.TemporaryDirectory() as work:
        v = run_velkan(velkan, work, rows)
        s = run_sqlite(work, rows)
    print("%d records" % n)
    print("%-10s %12s %12s %8s" % ("step", "velkan ms", "sqlite3 ms", "ratio"))
    for step in STEPS:
        vt, st = v.get(step), s.get(step)
        if vt is None or st is None:
            print("%-10s %12s %12s" % (step, vt, st))
            continue
        print("%-10s %12.1f %12.1f %8.2f" % (step, vt * 1000, st * 1000, vt / st if st else float("inf")))


if __name__ == "__main__":
    main()
