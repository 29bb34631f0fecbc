#!/usr/bin/env python3
"""telvaro-eval's report in a real browser.

Writes the report of the example class, then: every page parses as HTML5
without an error (html5lib, strict) and passes tidy; headless Chromium reads
the index and two students' pages back as a DOM, whose lists and chart points
must equal telvaro-eval's own rows; it prints each student's page to PDF,
which must be one page (pdfinfo); and it renders one page to PNG.

  report_in_browser.py TELVARO_EVAL DATABASE SHEET

Exit 77 (skipped) when Chromium, pdfinfo, tidy or html5lib is not installed.
"""

import csv
import html.parser
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browser(profile, *arguments):
    """Headless Chromium with a fresh profile, no network of its own."""
    command = [chromium(), "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to run as root otherwise
    result = subprocess.run(command + list(arguments), capture_output=True, timeout=120)
    if result.returncode != 0:
        raise SystemExit("chromium failed: " + result.stderr.decode(errors="replace")[-2000:])
    return result.stdout.decode()


class Dom(html.parser.HTMLParser):
    """What the tests read of a page: each list's items and each chart point."""

    def __init__(self):
        super().__init__()
        self.lists = {}
        self.points = []
        self.links = []
        self._list = None
        self._item = None
        self.text = ""  # what a reader sees, the steps of the explanation aside
        self._hidden = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("style", "title") or attrs.get("class") == "explanation" or self._hidden:
            self._hidden += tag not in VOID
        if tag == "tbody" and "data-category" in attrs:
            self._list = attrs["data-category"]
            self.lists[self._list] = []
        elif tag == "td" and self._list and attrs.get("class") == "u":
            self._item = ""
        elif tag == "circle" and "data-university" in attrs:
            self.points.append((attrs["data-university"], attrs["data-state"]))
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])

    def handle_endtag(self, tag):
        if self._hidden:
            self._hidden -= 1
        if tag == "tbody":
            self._list = None
        elif tag == "td" and self._item is not None:
            self.lists[self._list].append(self._item)
            self._item = None

    def handle_data(self, data):
        if self._item is not None:
            self._item += data
        if not self._hidden:
            self.text += data + " "


VOID = ("br", "img", "meta", "hr", "input", "link", "wbr")
NOTICE = "The universities and figures are a fictional sample"
RAW_DOUBLE = re.compile(r"\d\.\d{2,}")


def reader_faults(name, dom, title, evaluated):
    """What a student reading the page would miss: the name, the date, the
    notice, the chart's key, the what-if section, figures rounded for reading."""
    faults = []
    wanted = [title, NOTICE, "Run on", "with the university database"]
    if evaluated:
        wanted += ["What would change your list", "limits (shown)", "fits every condition"]
    for text in wanted:
        if text not in dom.text:
            faults.append("%s: does not show %r" % (name, text))
    if not re.search(r"Run on\s+\d{4}-\d\d-\d\d", dom.text):
        faults.append("%s: does not show the run's date" % name)
    raw = RAW_DOUBLE.findall(dom.text)
    if raw:
        faults.append("%s: figures not rounded for reading: %s" % (name, raw[:5]))
    return faults


def pdf_pages(profile, scratch, path):
    pdf = os.path.join(scratch, os.path.basename(path) + ".pdf")
    browser(profile, "--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + path)
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    count = [l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")]
    return int(count[0]) if count else 0


def word_height(pdf, word):
    """The height of `word` where pdftotext finds it first: a page shrunk to
    fit is drawn smaller."""
    box = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                         text=True).stdout
    found = re.search(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">' + word + "<", box)
    return float(found.group(2)) - float(found.group(1)) if found else 0.0


def long_words_faults(evaluator, database, sheet, scratch, profile):
    """A name and an address without breaks wrap: the page prints at the
    same scale as any other."""
    text = open(sheet, encoding="utf-8").read()
    text = text.replace('"Okafor, Chidi"', "Okafor" * 40)
    text = text.replace("Lena Brandt", "https://example.invalid/" + "a" * 300)
    long_sheet = os.path.join(scratch, "long-words.csv")
    open(long_sheet, "w", encoding="utf-8").write(text)
    report = os.path.join(scratch, "report-long")
    subprocess.run([evaluator, "--database", database, "--report", report, long_sheet],
                   capture_output=True, check=True)
    heights = {}
    for page in ("S01-row-2.html", "S02-row-3.html", "S05-row-6.html"):
        pdf_pages(profile, scratch, os.path.join(report, page))
        heights[page] = word_height(os.path.join(scratch, page + ".pdf"), "Scores")
    normal = heights.pop("S05-row-6.html")
    return ["%s is shrunk to print: %.1f pt against %.1f" % (page, height, normal)
            for page, height in heights.items() if not normal or abs(height - normal) > 0.05 * normal]


def large_class(sheet, path, students):
    """The example's students again and again, each a new number and name."""
    with open(sheet, encoding="utf-8", newline="") as source:
        rows = list(csv.DictReader(source))
    with open(path, "w", encoding="utf-8", newline="") as target:
        writer = csv.DictWriter(target, fieldnames=list(rows[0].keys()))
        writer.writeheader()
        for i in range(students):
            row = dict(rows[i % len(rows)])
            row["student"] = "C%03d" % (i + 1)
            row["name"] = "%s %d" % (row["name"], i + 1)
            if row.get("quantitative", "").isdigit():
                row["quantitative"] = str(min(800, int(row["quantitative"]) + 10 * (i % 7) - 30))
            writer.writerow(row)


def dom_of(profile, path):
    parser = Dom()
    parser.feed(browser(profile, "--dump-dom", "file://" + path))
    return parser


def main():
    evaluator, database, sheet = sys.argv[1:4]
    try:
        import html5lib
    except ImportError:
        print("skipped: python3-html5lib is not installed")
        return SKIP
    for tool in ("pdfinfo", "tidy"):
        if not shutil.which(tool):
            print("skipped: " + tool + " is not installed")
            return SKIP
    if not chromium():
        print("skipped: chromium is not installed")
        return SKIP

    scratch = tempfile.mkdtemp(prefix="telvaro-browser-")
    try:
        report = os.path.join(scratch, "report")
        profile = os.path.join(scratch, "profile")
        run = subprocess.run([evaluator, "--database", database, "--report", report,
                              "--target", "all", sheet], capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit("telvaro-eval failed: " + run.stderr)
        rows = list(csv.DictReader(io.StringIO(run.stdout)))
        single = subprocess.run([evaluator, "--database", database, "--output", "json", sheet],
                                capture_output=True, text=True, check=True).stdout.splitlines()

        views = ["index.html", "by-name.html", "by-score.html", "by-universities.html"]
        pages = sorted(name for name in os.listdir(report)
                       if name not in views and name != "manifest.txt")
        failures = []
        for name in views + pages:
            text = open(os.path.join(report, name), encoding="utf-8").read()
            try:
                html5lib.HTMLParser(strict=True).parse(text)
            except Exception as error:  # html5lib raises ParseError subclasses
                failures.append(name + ": not valid HTML5: " + str(error))
            tidy = subprocess.run(["tidy", "-errors", "-quiet", "-utf8", "--show-warnings",
                                   "no", os.path.join(report, name)],
                                  capture_output=True, text=True)
            if tidy.returncode != 0:
                failures.append(name + ": tidy: " + tidy.stderr)

        index = dom_of(profile, os.path.join(report, "index.html"))
        # A refused row is linked from the tally too.
        index.links = sorted(set(link for link in index.links if link not in views))
        if index.links != pages:
            failures.append("the index links %s, the pages are %s" % (index.links, pages))

        # Two students' pages read back as the browser built them.
        students = [page for page in pages if page.startswith(("S01-", "S04-"))]
        for page in students:
            student = page.split("-")[0]
            dom = dom_of(profile, os.path.join(report, page))
            for category in ("safety", "mid", "long"):
                expected = sorted(r["University"] for r in rows
                                  if r["student"] == student and r["Category"] == category)
                if sorted(dom.lists.get(category, [])) != expected:
                    failures.append("%s: the %s list differs from telvaro-eval's rows"
                                    % (page, category))
            line = json.loads(single[int(student[1:]) - 1])
            grid = sorted(u["University"] for u in line["matching"]["universities"])
            listed = sorted(name for name, state in dom.points if state == "listed")
            if listed != grid:
                failures.append(page + ": the chart's listed points differ from the grid")

        # Every page as the browser built it shows what a student reads alone.
        titles = {r["student"]: r["name"] for r in rows}
        for page in pages:
            dom = dom_of(profile, os.path.join(report, page))
            student = page.split("-")[0]
            evaluated = "<svg" in open(os.path.join(report, page), encoding="utf-8").read()
            failures += reader_faults(page, dom, titles[student], evaluated)

        # Each student's page prints on one A4 page.
        for page in pages:
            count = pdf_pages(profile, scratch, os.path.join(report, page))
            if count != 1:
                failures.append("%s prints on %s pages" % (page, count))

        failures += long_words_faults(evaluator, database, sheet, scratch, profile)

        # A class of 150: every page shows the same, each long list still
        # prints on one page, and the index prints on at most four.
        big_sheet = os.path.join(scratch, "class-150.csv")
        big = os.path.join(scratch, "report-150")
        large_class(sheet, big_sheet, 150)
        run = subprocess.run([evaluator, "--database", database, "--report", big,
                              "--target", "all", big_sheet], capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit("telvaro-eval failed on 150 students: " + run.stderr)
        big_rows = list(csv.DictReader(io.StringIO(run.stdout)))
        big_titles = {r["student"]: r["name"] for r in big_rows}
        listed = {}
        for r in big_rows:
            listed[r["student"]] = listed.get(r["student"], 0) + bool(r["University"])
        big_pages = sorted(n for n in os.listdir(big) if n.startswith("C"))
        if len(big_pages) != 150:
            failures.append("150 students gave %d pages" % len(big_pages))
        for page in big_pages:
            path = os.path.join(big, page)
            dom = Dom()
            dom.feed(open(path, encoding="utf-8").read())
            failures += reader_faults(page, dom, big_titles[page.split("-")[0]], bool(dom.points))
        longest = max(big_pages, key=lambda p: listed.get(p.split("-")[0], 0))
        for path in (os.path.join(big, longest), os.path.join(big, "index.html")):
            dom = dom_of(profile, path)
            title = "The class" if path.endswith("index.html") else big_titles[longest.split("-")[0]]
            failures += reader_faults(os.path.basename(path), dom, title, False)
        if pdf_pages(profile, scratch, os.path.join(big, longest)) != 1:
            failures.append("%s (%d universities) prints on more than one page"
                            % (longest, listed[longest.split("-")[0]]))
        index_pages = pdf_pages(profile, scratch, os.path.join(big, "index.html"))
        if not 1 <= index_pages <= 4:
            failures.append("the index of 150 students prints on %d pages" % index_pages)

        png = os.path.join(scratch, "page.png")
        browser(profile, "--window-size=1000,1400", "--screenshot=" + png,
                "file://" + os.path.join(report, students[0]))
        if not os.path.getsize(png):
            failures.append("the screenshot is empty")

        for failure in failures:
            print("FAILED: " + failure)
        if not failures:
            print("report in a browser: %d pages valid, read back and printed on one page each"
                  % (len(pages) + 1))
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
