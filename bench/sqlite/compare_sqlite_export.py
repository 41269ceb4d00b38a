#!/usr/bin/env python3
"""Times `school_tables sqlite` against sqlite3's own `.import` of the same school exported as
CSV files, as whole processes, side by side in turn.

    compare_sqlite_export.py [--build DIR] [--work DIR] [--runs N] [--students N] [--classes N]

Builds a demo school (20,000 students and 5,000 classes by default) and exports every table
with `school_tables export` (untimed). Each run then makes a new database three ways, in turn:
school_tables sqlite from the tables; sqlite3 importing the CSV files (`.import --csv`, the
tables made by the import, every column TEXT, no key); and sqlite3 importing them into tables
made first with the tables' key fields as primary keys, as school_tables makes them. Checks
once that the databases hold as many rows per table, then prints each way's median time and
the ratios (school_tables / sqlite3; the target is at most 1.5 against the plain import).
"""
import argparse
import csv
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys

# The tables and their key fields, the timed run of one process and the quoting of a name are
# those of the comparison of the reports.
from compare_sqlite import KEYS, run, sql_name


def keyed_tables(csv_dir):
    """CREATE TABLE statements with the export's columns and the key fields as primary key."""
    statements = []
    for table, keys in KEYS.items():
        with open(os.path.join(csv_dir, table + ".csv"), encoding="utf-8", newline="") as f:
            header = next(csv.reader(f))
        columns = [f"{sql_name(h)} TEXT" for h in header]
        if keys:
            columns.append("PRIMARY KEY (" + ", ".join(sql_name(header[k - 1]) for k in keys) + ")")
        statements.append(f"CREATE TABLE {table} ({', '.join(columns)});")
    return " ".join(statements)


def row_counts(path):
    db = sqlite3.connect(path)
    try:
        return {t: db.execute(f"SELECT count(*) FROM {t}").fetchone()[0] for t in KEYS}
    finally:
        db.close()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--work", default=None)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--students", type=int, default=20000)
    parser.add_argument("--classes", type=int, default=5000)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tool = os.path.join(build, "tools", "school_tables")
    measure = os.path.join(build, "bench", "sqlite", "measure")
    for program in (tool, measure):
        if not os.access(program, os.X_OK):
            sys.exit(f"compare_sqlite_export: {program} is not built")
    if shutil.which("sqlite3") is None:
        sys.exit("compare_sqlite_export: sqlite3 is not installed")
    work = os.path.abspath(args.work or os.path.join(build, "sqlite_export_bench"))
    if os.path.exists(work):
        shutil.rmtree(work)
    school = os.path.join(work, "school")
    csv_dir = os.path.join(work, "csv")
    os.makedirs(csv_dir)
    subprocess.run([tool, "demo", school, "--students", str(args.students), "--classes",
                    str(args.classes)], check=True, stdout=subprocess.DEVNULL)
    for table in KEYS:
        with open(os.path.join(csv_dir, table + ".csv"), "wb") as f:
            subprocess.run([tool, "-C", school, "export", table], check=True, stdout=f)

    ours = os.path.join(work, "ours.sqlite")
    plain = os.path.join(work, "plain.sqlite")
    keyed = os.path.join(work, "keyed.sqlite")
    imports = [f".import --csv {os.path.join(csv_dir, t + '.csv')} {t}" for t in KEYS]
    keyed_imports = [f".import --csv --skip 1 {os.path.join(csv_dir, t + '.csv')} {t}"
                     for t in KEYS]
    ways = {
        "school_tables sqlite": (ours, [tool, "-C", school, "sqlite", ours]),
        "sqlite3 .import": (plain, ["sqlite3", plain] + imports),
        "sqlite3 .import, keyed": (keyed, ["sqlite3", keyed, keyed_tables(csv_dir)]
                                   + keyed_imports),
    }
    times = {name: [] for name in ways}
    for i in range(args.runs):
        for name, (path, cmd) in ways.items():
            if os.path.exists(path):
                os.remove(path)
            times[name].append(run(measure, cmd, work)[0])
        if i == 0:
            counts = {name: row_counts(path) for name, (path, _) in ways.items()}
            plain_counts = dict(counts["sqlite3 .import"])
            if any(c != plain_counts for c in counts.values()):
                sys.exit(f"compare_sqlite_export: the databases differ in rows: {counts}")

    rows = sum(plain_counts.values())
    print(f"{args.students} students, {args.classes} classes: {rows} rows in "
          f"{len(KEYS)} tables; median of {args.runs} runs")
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, median in medians.items():
        print(f"  {name:24} {median:8.3f} s")
    ratio = medians["school_tables sqlite"] / medians["sqlite3 .import"]
    keyed_ratio = medians["school_tables sqlite"] / medians["sqlite3 .import, keyed"]
    print(f"  ratio to sqlite3 .import:        {ratio:.2f} (target at most 1.5)")
    print(f"  ratio to sqlite3 .import, keyed: {keyed_ratio:.2f}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
