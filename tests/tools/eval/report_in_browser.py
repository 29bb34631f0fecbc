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

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "ol" and "data-category" in attrs:
            self._list = attrs["data-category"]
            self.lists[self._list] = []
        elif tag == "li" and self._list:
            self._item = ""
        elif tag == "circle" and "data-university" in attrs:
            self.points.append((attrs["data-university"], attrs["data-state"]))
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])

    def handle_endtag(self, tag):
        if tag == "ol":
            self._list = None
        elif tag == "li" and self._item is not None:
            self.lists[self._list].append(self._item)
            self._item = None

    def handle_data(self, data):
        if self._item is not None:
            self._item += data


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

        pages = sorted(name for name in os.listdir(report) if name != "index.html")
        failures = []
        for name in ["index.html"] + pages:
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
        if sorted(index.links) != pages:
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

        # Each student's page prints on one A4 page.
        for page in pages:
            pdf = os.path.join(scratch, page + ".pdf")
            browser(profile, "--no-pdf-header-footer", "--print-to-pdf=" + pdf,
                    "file://" + os.path.join(report, page))
            info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
            count = [l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")]
            if count != ["1"]:
                failures.append("%s prints on %s pages" % (page, count))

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
