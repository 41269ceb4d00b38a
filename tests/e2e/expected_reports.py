# What each report must hold, written from the report rules over a school's tables; the
# end-to-end tests compare the programs' QJ.OUT and printer bytes with it.
#
# Every builder gives a list of items: a text is one line (written with CR LF), FF is a page
# eject on the printer (form feed, without a line end).
import csv
import datetime
import functools
import io
import os
import subprocess
import sys

DIR, BUILD = sys.argv[1], sys.argv[2]
ARGS = sys.argv[3:]
# The school's code page: the reports carry its bytes and sort by them.
ENCODING = "cp" + os.environ.get("E2E_CODE_PAGE", "437")
AS_OF = "(As of " + datetime.date.today().strftime("%m/%d/%Y") + ")"
FF = object()
GRID = "-" * 30 + "+---" * 12 + "+"
SEPARATOR = ["", "\u2550" * 80, ""]


@functools.lru_cache(maxsize=None)
def rows(table):
    """The records of TABLE in key order, each a list of texts."""
    out = subprocess.run([BUILD + "/tools/school_tables", "export", table], cwd=DIR,
                         capture_output=True, check=True).stdout.decode("utf-8")
    return list(csv.reader(io.StringIO(out)))[1:]


def pad(t, n):
    return t.ljust(n)


def ralign(t, n):
    return t.rjust(n)


def byte_order(t):
    return t.encode(ENCODING)


def write_report(path, items):
    with open(path, "wb") as f:
        for item in items:
            f.write(b"\x0c" if item is FF else item.encode(ENCODING) + b"\r\n")


def school():
    r = rows("School")
    return (r[0][0], r[0][4]) if r else ("", "")


def school_line(label, width):
    name, year = school()
    if not name:
        return []
    return [label + pad(name, width) + ("Year:  " + year if year else "")]


def teacher_names():
    return {t[0]: t[1] for t in rows("Teacher")}


def student_names():
    return {s[0]: s[1] for s in rows("Student")}


def enrolments(table, classes):
    """(class ID, name cut to 30, student ID) of the selected classes, in table order."""
    names = student_names()
    return [(r[0], names.get(r[1], "")[:30], r[1]) for c in classes for r in rows(table)
            if r[0] == c]


def list_header(title, school_width, heading, dashes):
    lines = [title + AS_OF, "", ""]
    if school()[0]:
        lines += school_line("School:  ", school_width) + ["", ""]
    return lines + [heading, dashes]


def paged(entries, limit, step, header, printer):
    """Entries under a header repeated on the printer when the page is past its limit."""
    out, count, first = [], 999, True
    for entry in entries:
        if count > limit:
            if not first and printer:
                out.append(FF)
            first = False
            out += header
            count = 8
        out += entry
        if printer:
            count += step
    return out


def teacher_report(printer=False):
    header = list_header("Teacher Information Report            ", 39,
                         " " * 8 + "Name and I.D." + " " * 22 + "Address" + " " * 16 + "Telephone",
                         "-" * 30 + "  " + "-" * 30 + "  " + "-" * 14)
    teachers = sorted(rows("Teacher"), key=lambda t: byte_order(t[1]))
    names = [t[1] for t in teachers]
    if len(set(names)) != len(names):
        sys.exit("teachers with the same name: the order is not defined")
    entries = [["", pad(t[1], 32) + pad(t[2], 32) + t[4], "ID:  " + pad(t[0], 27) + t[3]]
               for t in teachers]
    return paged(entries, 57, 4, header, printer)


def class_report(printer=False):
    header = list_header("Class Information Report              ", 37,
                         " Class I.D.        Subject and Schedule       Teacher and Location",
                         "-" * 12 + "  " + "-" * 30 + "  " + "-" * 30)
    teachers = teacher_names()
    entries = [["", pad(c[0], 14) + pad(c[1], 32) + (teachers.get(c[4], "") if c[4] else ""),
                " " * 14 + pad(c[2], 32) + c[3]] for c in rows("Class")]
    return paged(entries, 57, 3, header, printer)


def student_report(classes, printer=False):
    header = list_header("Student Information Report            ", 39,
                         "I.D. and Phone         Name and Address         "
                         "Parent/Guardian Name and Phone",
                         "-" * 14 + "  " + "-" * 30 + "  " + "-" * 30)
    students = {s[0]: s for s in rows("Student")}
    sent = [(name, sid) for _, name, sid in enrolments("Grades", classes)]
    by_name = {}
    for name, sid in sent:
        by_name.setdefault(name, set()).add(sid)
    if any(len(ids) > 1 for ids in by_name.values()):
        sys.exit("different students with the same name: which one is listed is not defined")
    entries = []
    for name in sorted(by_name, key=byte_order):
        s = students.get(next(iter(by_name[name])))
        if not name or s is None:
            continue
        entries.append(["", pad(s[0], 16) + pad(name, 32) + s[5], pad(s[4], 16) + pad(s[2], 32) + s[6],
                        " " * 16 + s[3]])
    return paged(entries, 56, 4, header, printer)


def class_header_lines(title, class_id):
    """The class part of the roster and attendance headers."""
    c = {r[0]: r for r in rows("Class")}.get(class_id, ["", "", "", "", ""])
    teacher = teacher_names().get(c[4], "")[:30]
    lines = [title + AS_OF, "", ""] + school_line("School :  ", 36)
    lines.append(("Teacher:  " + pad(teacher, 35) if teacher else "") + "Class:  " + c[0])
    lines.append("Subject:  " + pad(c[1], 32) + ("Schedule:  " + c[2] if c[2] else ""))
    return lines + ["", ""]


def by_class_sections(table, classes):
    recs = sorted(enrolments(table, classes), key=lambda r: (byte_order(r[0]), byte_order(r[1])))
    sections = {}
    for class_id, name, sid in recs:
        sections.setdefault(class_id, []).append((name, sid))
    return sections


def roster_report(classes, printer=False):
    out = []
    for n, (class_id, students) in enumerate(by_class_sections("Grades", classes).items()):
        header = class_header_lines("Student Roster for Current Grading Period    ", class_id) + [GRID]
        if n:
            out += [FF] if printer else SEPARATOR
        out += header
        count = 10
        for name, _ in students:
            if count > 58 and printer:
                out += [FF] + header
                count = 10
            out += [pad(name, 30) + "|" + "   |" * 12, GRID]
            count += 2
    return out + ([FF] if printer else SEPARATOR)


def attendance_codes():
    return rows("AttCodes")[:12]


def code_counts(record, codes):
    days = record[2:46]
    return "".join(ralign(str(sum(1 for d in days if d == c[0])), 4) for c in codes)


def code_legend(codes):
    return ["", "", "Code  Present           Description", "----  -------  " + "-" * 30] + \
        [" " + pad(c[0], 8) + pad(c[1], 6) + c[2] for c in codes]


def attendance_by_class(classes, printer=False):
    codes = attendance_codes()
    attend = {(r[0], r[1]): r for r in rows("Attend")}
    out, count = [], 0

    def legend():
        nonlocal count
        lines = []
        if printer and count + len(codes) > 54:
            lines.append(FF)
            count = 0
        return lines + code_legend(codes) + ([FF] if printer else SEPARATOR)

    for n, (class_id, students) in enumerate(by_class_sections("Attend", classes).items()):
        if n:
            out += legend()
        out += class_header_lines("Student Attendance for Current Grading Period    ", class_id)
        out.append(" " * 11 + "Student" + " " * 12 + "".join(ralign(c[0], 4) for c in codes))
        out.append("-" * 30 + " ---" * len(codes))
        count = 10
        names = [name for name, _ in students]
        if len(set(names)) != len(names):
            sys.exit("two students of " + class_id + " with the same name: their order is not defined")
        for name, sid in students:
            out.append(pad(name, 30) + code_counts(attend[(class_id, sid)], codes))
            count += 1
    return out + legend()


def attendance_by_student(classes, printer=False):
    codes = attendance_codes()
    attend = {(r[0], r[1]): r for r in rows("Attend")}
    header = ["Student Attendance for Current Grading Period    " + AS_OF, "", ""] + \
        school_line("School :  ", 36) + ["", "",
                                         " " * 5 + "Student and Classes" + " " * 6 +
                                         "".join(ralign(c[0], 4) for c in codes),
                                         "-" * 30 + " ---" * len(codes)]
    recs = sorted(enrolments("Attend", classes), key=lambda r: (byte_order(r[1]), byte_order(r[0])))
    by_name = {}
    for _, name, sid in recs:
        by_name.setdefault(name, set()).add(sid)
    if any(len(ids) > 1 for ids in by_name.values()):
        sys.exit("different students with the same name: their order is not defined")
    out, count, previous = list(header), 8, None
    for class_id, name, sid in recs:
        if sid != previous:
            out += ["", name]
            previous = sid
            count += 2
        if printer and count > 59:
            out += [FF] + header + ["", name + " (continued)"]
            count = 8
        out.append(" " * 9 + pad(class_id, 21) + code_counts(attend[(class_id, sid)], codes))
        count += 1
    if printer and count + len(codes) > 54:
        out += [FF] + header
    return out + code_legend(codes) + ([FF] if printer else SEPARATOR)


def write_screen(path, items, rows_shown=25, width=80):
    """The first screen of a report in the viewer, as UTF-8 lines."""
    lines = [item for item in items if item is not FF][:rows_shown]
    with open(path, "w", encoding="utf-8") as f:
        for line in lines:
            f.write(line[:width] + "\n")


def distinct_name_classes(table):
    """Two positions (from 1, in table order) of classes whose students in TABLE, taken together,
    never share a name, so that every report over them has one order; the test picks those."""
    names = student_names()
    ids = [c[0] for c in rows("Class")]

    def clean(chosen):
        seen = {}
        for r in rows(table):
            if r[0] in chosen:
                seen.setdefault(names.get(r[1], ""), set()).add(r[1])
        return all(len(s) == 1 for s in seen.values())

    for i in range(len(ids)):
        for j in range(i + 1, len(ids)):
            if clean({ids[i], ids[j]}):
                return i + 1, j + 1
    sys.exit("no two classes whose students all have names of their own")
