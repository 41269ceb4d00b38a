#!/usr/bin/env python3
"""Times each report, run unattended to a file, against an sqlite3 query that returns the same
rows from the same tables, as whole processes, side by side in turn.

    compare_sqlite.py [--build DIR] [--work DIR] [--runs N] [--students N] [--classes N]

Builds a demo school (20,000 students and 5,000 classes by default, and a second one with 100
teachers for the teacher report), exports every table with `school_tables export`, loads the
CSV into sqlite3 with the tables' key fields as primary keys, checks that each report writes as
many entries as its query returns rows (counted once, untimed), then runs each pair --runs
times, alternating, and prints each pair's median time, peak memory and the ratios
(report / sqlite3; the targets are at most 0.5 for time and at most 1 for memory).
"""
import argparse
import csv
import os
import shutil
import statistics
import subprocess
import sys
import time

SELECTED = 50

# Each table's key fields, by their position in the export (from 1).
KEYS = {
    "School": [], "Teacher": [1], "Student": [1], "Class": [1],
    "Grades": [1, 2], "Attend": [1, 2], "AttCodes": [1], "LGrades": [1],
}


def run(measure, cmd, cwd):
    """Runs cmd to its end through measure; gives (seconds, peak resident KiB)."""
    proc = subprocess.run([measure] + cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    lines = proc.stderr.decode(errors="replace").strip().splitlines()
    if proc.returncode != 0 or not lines:
        sys.exit(f"compare_sqlite: {' '.join(cmd[:3])}... ended with {proc.returncode}: "
                 + " / ".join(lines))
    seconds, kib = lines[-1].split()
    return float(seconds), int(kib)


def sql_name(header):
    return '"' + header.replace('"', '""') + '"'


def load_school(tool, school, db):
    """Exports every table of school and loads it into the sqlite3 file db."""
    if os.path.exists(db):
        os.remove(db)
    script = []
    for table, keys in KEYS.items():
        out = subprocess.run([tool, "export", table], cwd=school, check=True,
                             stdout=subprocess.PIPE).stdout.decode("utf-8")
        csv_path = os.path.join(school, table + ".csv")
        with open(csv_path, "w", encoding="utf-8", newline="") as f:
            f.write(out)
        header = next(csv.reader([out.splitlines()[0]]))
        columns = [f"{sql_name(h)} TEXT" for h in header]
        if keys:
            columns.append("PRIMARY KEY (" + ", ".join(sql_name(header[k - 1]) for k in keys) + ")")
        without_rowid = " WITHOUT ROWID" if keys else ""
        script.append(f"CREATE TABLE {table} ({', '.join(columns)}){without_rowid};")
        script.append(f".import --csv --skip 1 {csv_path} {table}")
    script.append("ANALYZE;")
    subprocess.run(["sqlite3", db], input="\n".join(script).encode(), check=True)


def export_rows(tool, school, table):
    out = subprocess.run([tool, "export", table], cwd=school, check=True,
                         stdout=subprocess.PIPE).stdout.decode("utf-8")
    return list(csv.reader(out.splitlines()))[1:]


def first_classes(tool, school, count):
    return [r[0] for r in export_rows(tool, school, "Class")[:count]]


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


def queries(classes, codes):
    """One query per report, giving one row per entry the report writes."""
    ids = ", ".join(sql_text(c) for c in classes)
    days = [f'"Day {d:02d}"' for d in range(1, 45)]
    counts = ", ".join(" + ".join(f"(a.{d} = {sql_text(c)})" for d in days) + f" AS {sql_name(c)}"
                       for c in codes)
    attendance = (
        f"SELECT a.\"Class ID\", s.Name, a.\"Student ID\", {counts} "
        "FROM Attend a LEFT JOIN Student s ON s.\"Student ID\" = a.\"Student ID\" "
        f"WHERE a.\"Class ID\" IN ({ids}) ")
    return {
        "teachers": "SELECT * FROM Teacher ORDER BY Name",
        "classes": "SELECT c.*, t.Name FROM Class c LEFT JOIN Teacher t "
                   "ON t.\"Teacher ID\" = c.\"Teacher ID\" ORDER BY c.\"Class ID\"",
        # The students of the selected classes under each name once (the first by ID, as
        # the report's sort by name and ID delivers them), an empty name never.
        "students": "SELECT s.* FROM Student s JOIN (SELECT Name, MIN(\"Student ID\") AS id "
                    "FROM Student WHERE Name <> '' AND \"Student ID\" IN "
                    f"(SELECT \"Student ID\" FROM Grades WHERE \"Class ID\" IN ({ids})) "
                    "GROUP BY Name) f ON s.\"Student ID\" = f.id ORDER BY s.Name",
        "roster": "SELECT g.\"Class ID\", s.Name, g.\"Student ID\" FROM Grades g LEFT JOIN Student s "
                  "ON s.\"Student ID\" = g.\"Student ID\" "
                  f"WHERE g.\"Class ID\" IN ({ids}) ORDER BY g.\"Class ID\", s.Name",
        "by-student": attendance + "ORDER BY s.Name, a.\"Class ID\"",
        "by-class": attendance + "ORDER BY a.\"Class ID\", s.Name",
    }


def report_entries(name, text, known, codes):
    """The entries a report wrote, counted from its lines: a teacher's "ID:" line, a line
    starting with a class or student ID, a roster row, a line of day counts per code."""
    lines = text.decode("cp437").split("\r\n")
    if name == "teachers":
        return sum(1 for line in lines if line.startswith("ID:  "))
    if name in ("classes", "students"):
        return sum(1 for line in lines if line[:1] != " " and line.split(" ", 1)[0] in known)
    if name == "roster":
        return sum(1 for line in lines if line.endswith("|" + "   |" * 12))
    width = 4 * len(codes)

    def counts_line(line):
        tail = line[-width:]
        return (len(line) > width and line[-width - 1] == " " and
                all(tail[i:i + 4].strip().isdigit() for i in range(0, width, 4)))
    return sum(1 for line in lines if counts_line(line))


def check_rows(name, folder, report, query, known, codes):
    """The report's entries and the query's rows, which must be as many."""
    text = subprocess.run(report + ["--to", "stdout"], cwd=folder, check=True,
                          stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    ours = report_entries(name, text, known, codes)
    out = subprocess.run(["sqlite3", "-readonly", "school.sqlite",
                          f"SELECT COUNT(*) FROM ({query});"],
                         cwd=folder, check=True, stdout=subprocess.PIPE).stdout
    theirs = int(out.decode().strip())
    if ours != theirs:
        sys.exit(f"compare_sqlite: {name}: the report has {ours} entries, the query {theirs} rows")
    return ours


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--work", default=os.path.join(here, "..", "..", "build", "sqlite-bench"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--students", type=int, default=20000)
    parser.add_argument("--classes", type=int, default=5000)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    tool = os.path.join(build, "tools", "school_tables")
    db_reports = os.path.join(build, "dbreports", "database_reports")
    att_reports = os.path.join(build, "attreports", "attendance_reports")
    measure = os.path.join(build, "bench", "sqlite", "measure")
    if shutil.which("sqlite3") is None:
        sys.exit("compare_sqlite: sqlite3 is not installed (scripts/setup.sh installs it)")

    work = os.path.abspath(args.work)
    big = os.path.join(work, "school")
    small = os.path.join(work, "teachers")
    for folder, classes in ((big, args.classes), (small, 495)):  # 495 classes: 100 teachers
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([tool, "demo", folder, "--students", str(args.students),
                        "--classes", str(classes)], check=True, stdout=subprocess.DEVNULL)
        load_school(tool, folder, os.path.join(folder, "school.sqlite"))

    classes = first_classes(tool, big, SELECTED)
    selection = [arg for c in classes for arg in ("--class", c)]
    codes = [r[0] for r in export_rows(tool, big, "AttCodes")[:12]]
    sql = queries(classes, codes)
    known = {
        "classes": {r[0] for r in export_rows(tool, big, "Class")},
        "students": {r[0] for r in export_rows(tool, big, "Student")},
    }
    pairs = [
        ("teachers", small, [db_reports, "--report", "teachers"]),
        ("classes", big, [db_reports, "--report", "classes"]),
        ("students", big, [db_reports, "--report", "students"] + selection),
        ("roster", big, [db_reports, "--report", "roster"] + selection),
        ("by-student", big, [att_reports, "--report", "by-student"] + selection),
        ("by-class", big, [att_reports, "--report", "by-class"] + selection),
    ]

    print(f"{'report':<11} {'rows':>6} {'ours ms':>8} {'sqlite ms':>9} {'time':>6}  "
          f"{'ours MiB':>8} {'sqlite MiB':>10} {'memory':>6}")
    for name, folder, report in pairs:
        rows = check_rows(name, folder, report, sql[name], known.get(name, set()), codes)
        query = ["sqlite3", "-readonly", "school.sqlite", sql[name] + ";"]
        ours, theirs = [], []
        ours_mem, theirs_mem = 0, 0
        run(measure, report + ["--to", "file"], folder)  # warm the page cache for both
        run(measure, query, folder)
        for _ in range(args.runs):
            t, m = run(measure, report + ["--to", "file"], folder)
            ours.append(t)
            ours_mem = max(ours_mem, m)
            t, m = run(measure, query, folder)
            theirs.append(t)
            theirs_mem = max(theirs_mem, m)
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"{name:<11} {rows:6d} {a * 1000:8.1f} {b * 1000:9.1f} {a / b:6.2f}  "
              f"{ours_mem / 1024:8.1f} {theirs_mem / 1024:10.1f} {ours_mem / theirs_mem:6.2f}")
    print("targets: time at most 0.50, memory at most 1.00 (report / sqlite3)")


if __name__ == "__main__":
    main()
