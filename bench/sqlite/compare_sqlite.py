#!/usr/bin/env python3
"""Times each report, run unattended to a file, against an sqlite3 query that returns the same
rows from the same tables, as whole processes, side by side in turn; then the same reports on a
school ten times larger against themselves on the first one, and the export and import of the
Student table against sqlite3's CSV output and .import. Prints one table.

    compare_sqlite.py [--build DIR] [--work DIR] [--runs N] [--students N] [--classes N]
                      [--big-students N] [--big-classes N] [--reuse] [--only NAME,...]
                      [--markdown]

Builds demo schools: the benchmark's school (20,000 students and 5,000 classes by default), a
second one with 100 teachers for the teacher report, and one of ten times the students (the
most classes a demo school has, 20,000) for the growth and tool rows. Exports every table with
`school_tables export`, loads the CSV into sqlite3 with the tables' key fields as primary keys,
checks that each report writes as many entries as its query returns rows (counted once,
untimed), then runs each pair --runs times, alternating, and prints for each the median of the
pairwise time ratios and the ratio of the peak memories, with its target:

  - a report against its query: time at most 0.50, memory at most 1.00;
  - a 50-class report on the large school against itself on the benchmark's school: time at most
    1.20; the class report (every class) grows at most as the number of classes does (its time
    ratio divided by the ratio of the class counts at most 1.00);
  - `school_tables export Student` against `sqlite3 -csv` selecting the same table: time at most
    0.50, peak memory under 16 MiB;
  - `school_tables import Student FILE --replace` against sqlite3's .import of the same CSV into
    a new table with the same primary key: time at most 1.00, peak memory at most twice the
    table file's size.

--reuse keeps schools already made in --work (made anew otherwise); --only runs the rows named
(teachers, classes, students, roster, by-student, by-class, growth, export, import);
--markdown prints the table as Markdown, ratios only (the README's Performance section).
"""
import argparse
import csv
import os
import shutil
import statistics
import subprocess
import sys

SELECTED = 50

# Each table's key fields, by their position in the export (from 1).
KEYS = {
    "School": [], "Teacher": [1], "Student": [1], "Class": [1],
    "Grades": [1, 2], "Attend": [1, 2], "AttCodes": [1], "LGrades": [1],
}
REPORTS = ["teachers", "classes", "students", "roster", "by-student", "by-class"]


def run(measure, cmd, cwd, before=None):
    """Runs cmd to its end through measure (before(), untimed, first); gives (seconds, peak
    resident KiB)."""
    if before:
        before()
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


def table_script(table, header, keys, csv_path):
    """The sqlite3 commands that make the table with its key and import the CSV into it."""
    columns = [f"{sql_name(h)} TEXT" for h in header]
    if keys:
        columns.append("PRIMARY KEY (" + ", ".join(sql_name(header[k - 1]) for k in keys) + ")")
    without_rowid = " WITHOUT ROWID" if keys else ""
    return [f"CREATE TABLE {table} ({', '.join(columns)}){without_rowid};",
            f".import --csv --skip 1 {csv_path} {table}"]


def export_csv(tool, school, table):
    """Exports the table into TABLE.csv in the school's folder; gives its header."""
    out = subprocess.run([tool, "export", table], cwd=school, check=True,
                         stdout=subprocess.PIPE).stdout
    with open(os.path.join(school, table + ".csv"), "wb") as f:
        f.write(out)
    return next(csv.reader([out.decode("utf-8").split("\r\n", 1)[0]]))


def load_school(tool, school, db, tables):
    """Exports the tables of school and loads them into the sqlite3 file db."""
    if os.path.exists(db):
        os.remove(db)
    script = []
    for table in tables:
        header = export_csv(tool, school, table)
        script += table_script(table, header, KEYS[table], os.path.join(school, table + ".csv"))
    script.append("ANALYZE;")
    subprocess.run(["sqlite3", db], input="\n".join(script).encode(), check=True)


def export_rows(tool, school, table):
    out = subprocess.run([tool, "export", table], cwd=school, check=True,
                         stdout=subprocess.PIPE).stdout.decode("utf-8")
    return list(csv.reader(out.splitlines()))[1:]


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


def side_by_side(measure, runs, a, b):
    """Runs a and b (each (cwd, command, before)) in turn, once untimed to warm the page cache,
    then runs times; gives the median of the pairwise time ratios a/b and the peak memories."""
    run(measure, a[1], a[0], a[2])
    run(measure, b[1], b[0], b[2])
    ratios, peak_a, peak_b = [], 0, 0
    for _ in range(runs):
        ta, ma = run(measure, a[1], a[0], a[2])
        tb, mb = run(measure, b[1], b[0], b[2])
        ratios.append(ta / tb)
        peak_a, peak_b = max(peak_a, ma), max(peak_b, mb)
    return statistics.median(ratios), peak_a, peak_b


class School:
    """A demo school in folder, with the classes a report is given and what the checks need."""

    def __init__(self, tool, folder, students, classes, reuse, tables):
        self.folder = folder
        db = os.path.join(folder, "school.sqlite")
        if not (reuse and os.path.exists(db)):
            shutil.rmtree(folder, ignore_errors=True)
            subprocess.run([tool, "demo", folder, "--students", str(students),
                            "--classes", str(classes)], check=True, stdout=subprocess.DEVNULL)
            load_school(tool, folder, db, tables)
        self.classes = [r[0] for r in export_rows(tool, folder, "Class")]
        self.selection = [arg for c in self.classes[:SELECTED] for arg in ("--class", c)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--work", default=os.path.join(here, "..", "..", "build", "sqlite-bench"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--students", type=int, default=20000)
    parser.add_argument("--classes", type=int, default=5000)
    parser.add_argument("--big-students", type=int, default=200000)
    parser.add_argument("--big-classes", type=int, default=20000)
    parser.add_argument("--reuse", action="store_true")
    parser.add_argument("--only", default="")
    parser.add_argument("--markdown", action="store_true")
    args = parser.parse_args()
    only = set(filter(None, args.only.split(",")))

    def wanted(name):
        return not only or name in only

    build = os.path.abspath(args.build)
    tool = os.path.join(build, "tools", "school_tables")
    db_reports = os.path.join(build, "dbreports", "database_reports")
    att_reports = os.path.join(build, "attreports", "attendance_reports")
    measure = os.path.join(build, "bench", "sqlite", "measure")
    if shutil.which("sqlite3") is None:
        sys.exit("compare_sqlite: sqlite3 is not installed (scripts/setup.sh installs it)")

    work = os.path.abspath(args.work)
    school = School(tool, os.path.join(work, "school"), args.students, args.classes, args.reuse,
                    KEYS)
    # 495 classes: 100 teachers.
    teachers = School(tool, os.path.join(work, "teachers"), args.students, 495, args.reuse, KEYS)
    big = None
    if wanted("growth") or wanted("export") or wanted("import"):
        big = School(tool, os.path.join(work, "big"), args.big_students, args.big_classes,
                     args.reuse, ["Student"])

    # What making the schools wrote goes to the disk before anything is timed, so that no run
    # waits for it.
    os.sync()

    def report_command(name, place):
        program = att_reports if name.startswith("by-") else db_reports
        given = place.selection if name not in ("teachers", "classes") else []
        return [program, "--report", name] + given + ["--to", "file"]

    if args.markdown:
        print("| measure | time | target | memory | target |\n|---|---|---|---|---|")
    else:
        print(f"{'measure':<34} {'rows':>7} {'time':>6} {'target':>7}  {'ours MiB':>8} "
              f"{'other MiB':>9} {'memory':>6} {'target':>7}")

    def row(what, rows, time, target, ours_kib, other_kib, memory, memory_target):
        if args.markdown:
            # Ratios only; the export's memory target is its own peak.
            mem = f"{memory:.2f}" if memory is not None else f"{ours_kib / 1024:.1f} MiB"
            if not memory_target:
                mem = ""
            print(f"| {what} | {time:.2f} | {target} | {mem} | {memory_target} |", flush=True)
            return
        other = f"{other_kib / 1024:9.1f}" if other_kib else f"{'':9}"
        mem = f"{memory:6.2f}" if memory is not None else f"{'':6}"
        print(f"{what:<34} {rows:7d} {time:6.2f} {target:>7}  {ours_kib / 1024:8.1f} "
              f"{other} {mem} {memory_target:>7}", flush=True)

    codes = [r[0] for r in export_rows(tool, school.folder, "AttCodes")[:12]]
    sql = queries(school.classes[:SELECTED], codes)
    known = {
        "classes": set(school.classes),
        "students": {r[0] for r in export_rows(tool, school.folder, "Student")},
    }
    for name in REPORTS:
        if not wanted(name):
            continue
        place = teachers if name == "teachers" else school
        report = report_command(name, place)
        rows = check_rows(name, place.folder, report[:-2], sql[name], known.get(name, set()),
                          codes)
        query = ["sqlite3", "-readonly", "school.sqlite", sql[name] + ";"]
        ratio, ours, theirs = side_by_side(measure, args.runs, (place.folder, report, None),
                                           (place.folder, query, None))
        row(f"{name} / sqlite3", rows, ratio, "<= 0.50", ours, theirs, ours / theirs, "<= 1.00")
        if name in ("teachers", "classes"):
            # The floor under a report: a process that does nothing but read the report's
            # bytes once (the QJ.OUT the runs just wrote), against the same query.
            read_once = ["dd", "if=QJ.OUT", "of=/dev/null", "bs=1M", "status=none"]
            ratio, ours, theirs = side_by_side(measure, args.runs, (place.folder, read_once, None),
                                               (place.folder, query, None))
            row(f"floor: one read of the {name} report / sqlite3", rows, ratio, "", ours, theirs,
                None, "")

    if big is not None and wanted("growth"):
        growth = len(big.classes) / len(school.classes)
        for name in ["classes", "students", "roster", "by-student", "by-class"]:
            ratio, ours, theirs = side_by_side(
                measure, args.runs, (big.folder, report_command(name, big), None),
                (school.folder, report_command(name, school), None))
            if name == "classes":
                row(f"classes 10x / 1x, per class ({growth:.0f}x)", len(big.classes),
                    ratio / growth, "<= 1.00", ours, theirs, ours / theirs, "")
            else:
                row(f"{name} 10x / 1x", SELECTED, ratio, "<= 1.20", ours, theirs, ours / theirs,
                    "")

    if big is not None and (wanted("export") or wanted("import")):
        records = len(export_rows(tool, big.folder, "Student"))
        table_kib = os.path.getsize(os.path.join(big.folder, "STUDENT.DB")) / 1024
    if big is not None and wanted("export"):
        ratio, ours, theirs = side_by_side(
            measure, args.runs, (big.folder, [tool, "export", "Student"], None),
            (big.folder, ["sqlite3", "-readonly", "-csv", "-header", "school.sqlite",
                          "SELECT * FROM Student;"], None))
        row("export Student 10x / sqlite3 -csv", records, ratio, "<= 0.50", ours, theirs,
            None, "< 16 MiB")
    if big is not None and wanted("import"):
        # Into a copy of the large school's Student table, replaced at every run; sqlite3 into
        # a new database file each time.
        folder = os.path.join(work, "import")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(big.folder, "STUDENT.DB"), folder)
        shutil.copy(os.path.join(big.folder, "Student.csv"), folder)
        header = next(csv.reader([open(os.path.join(folder, "Student.csv"),
                                       encoding="utf-8").readline()]))
        db = os.path.join(folder, "import.sqlite")

        def fresh():
            if os.path.exists(db):
                os.remove(db)
        ratio, ours, theirs = side_by_side(
            measure, args.runs,
            (folder, [tool, "import", "Student", "Student.csv", "--replace"], None),
            (folder, ["sqlite3", db] + table_script("Student", header, KEYS["Student"],
                                                   "Student.csv"), fresh))
        row("import Student 10x / sqlite3", records, ratio, "<= 1.00", ours, theirs,
            ours / table_kib, "<= 2.00")
        if not args.markdown:
            print("  (import memory: peak / the table file's size)")
    if not args.markdown:
        print(f"medians of {args.runs} pairs, alternating; time and memory: ours / the other")


if __name__ == "__main__":
    main()
