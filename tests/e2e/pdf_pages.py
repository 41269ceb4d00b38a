# Reading a report's PDF back: the text of each page put back on the printer's grid of 66 lines
# and 80 columns from where pdftotext (poppler-utils) finds each word, and the fonts pdffonts
# lists. The grid is the one the PDF output promises: the lines fill the page between
# half-inch margins, the 80 columns stand centred across it.
import html
import re
import subprocess

MARGIN = 36
LINES = 66
COLUMNS = 80

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')


class GridError(Exception):
    pass


def pdf_pages(path):
    """Each page of the PDF as its lines (trailing blanks and blank lines at the end left out)."""
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, check=True,
                         text=True).stdout
    pages = []
    for chunk in out.split("<page ")[1:]:
        m = PAGE.match("<page " + chunk)
        width, height = float(m.group(1)), float(m.group(2))
        words = [(float(a), float(b), float(c), html.unescape(t))
                 for a, b, c, t in WORD.findall(chunk)]
        pages.append(grid_of(words, width, height, len(pages) + 1))
    return pages


def grid_of(words, width, height, number):
    pitch = (height - 2 * MARGIN) / LINES
    rows = [[" "] * COLUMNS for _ in range(LINES)]
    if not words:
        return []
    longest = max(words, key=lambda w: len(w[3]))
    column = (longest[2] - longest[0]) / len(longest[3])
    left = (width - COLUMNS * column) / 2
    if left < MARGIN - 0.5:
        raise GridError("page %d: 80 columns do not fit between the margins" % number)
    for x_min, y_min, x_max, text in words:
        line, col = (y_min - MARGIN) / pitch, (x_min - left) / column
        r, c = round(line), round(col)
        if abs(line - r) > 0.25 or abs(col - c) > 0.1 or not 0 <= r < LINES or \
                not 0 <= c <= COLUMNS - len(text):
            raise GridError("page %d: '%s' stands off the grid (line %.2f, column %.2f)"
                            % (number, text, line + 1, col + 1))
        if x_max > width - MARGIN + 0.5:
            raise GridError("page %d: '%s' runs into the right margin" % (number, text))
        rows[r][c:c + len(text)] = list(text)
    lines = ["".join(row).rstrip() for row in rows]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def report_pages(items):
    """The pages of a report as the expected_reports builders give it: a text is a line, FF ends
    the sheet. As in the PDF, trailing blanks and blank lines at a page's end are left out."""
    pages, page = [], []
    for item in items:
        if isinstance(item, str):
            page.append(item)
            continue
        pages.append(page)
        page = []
    if page:
        pages.append(page)
    out = []
    for p in pages:
        lines = [line.rstrip() for line in p]
        while lines and not lines[-1]:
            lines.pop()
        out.append(lines)
    return out


def page_size(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, check=True, text=True).stdout
    m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", out)
    return float(m.group(1)), float(m.group(2))


def fonts(path):
    """(name, embedded) of every font pdffonts lists."""
    out = subprocess.run(["pdffonts", path], capture_output=True, check=True, text=True).stdout
    rows = out.splitlines()[2:]
    return [(r.split()[0], r.split()[-5] == "yes") for r in rows]


DATE = re.compile(r"\(As of \d\d/\d\d/\d\d\d\d\)")


def check_pdf(path, want_pages, what, mask_dates=False):
    """Compares the PDF at path with the pages wanted; prints what differs, True when equal.
    With mask_dates the dates of "(As of mm/dd/yyyy)" are not compared (a run over midnight)."""
    ok = True
    try:
        got = pdf_pages(path)
    except GridError as e:
        print("FAIL: %s: %s" % (what, e))
        return False
    if mask_dates:
        got, want_pages = ([[DATE.sub("(As of DATE)", line) for line in page] for page in pages]
                           for pages in (got, want_pages))
    if len(got) != len(want_pages):
        print("FAIL: %s: %d pages, expected %d" % (what, len(got), len(want_pages)))
        ok = False
    for n, (g, w) in enumerate(zip(got, want_pages), 1):
        if g != w:
            ok = False
            print("FAIL: %s: page %d differs from the report's lines" % (what, n))
            for i in range(max(len(g), len(w))):
                gl = g[i] if i < len(g) else "<none>"
                wl = w[i] if i < len(w) else "<none>"
                if gl != wl:
                    print("  line %d: got      '%s'\n  line %d: expected '%s'" % (i + 1, gl, i + 1, wl))
                    break
    found = fonts(path)
    if not found or any(not emb or "DejaVuSansMono" not in name for name, emb in found):
        print("FAIL: %s: fonts not all embedded DejaVu Sans Mono: %s" % (what, found))
        ok = False
    return ok
