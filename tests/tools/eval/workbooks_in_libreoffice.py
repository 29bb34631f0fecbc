#!/usr/bin/python3
"""telvaro-eval on workbooks and CSV exports made by LibreOffice in an English
and a German locale, each answered cell for cell as the comma CSV of the same
class is; and telvaro-eval's own workbook (--output xlsx, when the program
writes it) read back typed by python3-openpyxl and by LibreOffice.

    workbooks_in_libreoffice.py TELVARO-EVAL SOURCE-DIR [DATABASE]

LibreOffice takes its locale from its profile (one per run, in a temporary
folder: parallel runs do not share one), so no system locale is needed.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

EVAL, SOURCE = sys.argv[1], sys.argv[2]
DATABASE = sys.argv[3] if len(sys.argv) > 3 else None
EXAMPLE = os.path.join(SOURCE, "docs", "class-example.csv")
TYPED = os.path.join(SOURCE, "tests", "tools", "eval", "workbooks", "typed-class.xlsx")
CELL_TYPES = os.path.join(SOURCE, "tests", "tools", "eval", "workbooks", "cell-types.xlsx")
LOCALES = ["en-US", "de-DE"]
# LibreOffice's CSV filter: separator, text quote, UTF-8, from line 1, cells as shown.
SEPARATORS = {"comma": 44, "semicolon": 59, "tab": 9}
failures = []


def profile(work, locale):
    path = os.path.join(work, "profile-" + locale)
    os.makedirs(os.path.join(path, "user"), exist_ok=True)
    with open(os.path.join(path, "user", "registrymodifications.xcu"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry">\n')
        for name in ("ooSetupSystemLocale", "ooLocale"):
            f.write('<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="%s" '
                    'oor:op="fuse"><value>%s</value></prop></item>\n' % (name, locale))
        f.write("</oor:items>\n")
    return "file://" + path


def soffice(user, target, outdir, *files, infilter=None):
    command = ["soffice", "-env:UserInstallation=" + user, "--headless", "--norestore"]
    if infilter:
        command.append("--infilter=" + infilter)
    command += ["--convert-to", target, "--outdir", outdir, *files]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def answers(path, *options):
    run = subprocess.run([EVAL, "--query-only", *options, path], capture_output=True, text=True)
    return run.returncode, run.stdout


def rows(text):
    first = text.split("\n", 1)[0]
    separator = max(",;\t", key=first.count)
    return list(csv.DictReader(io.StringIO(text), delimiter=separator))


def same_cells(name, text, expected):
    """Every cell as the comma CSV's, a decimal comma read as a point."""
    got, want = rows(text), rows(expected)
    if len(got) != len(want):
        failures.append("%s: %d rows, not %d" % (name, len(got), len(want)))
        return
    for number, (row, reference) in enumerate(zip(got, want), start=2):
        for column, value in reference.items():
            cell = row.get(column)
            if cell is None:
                failures.append("%s: no column %s" % (name, column))
                return
            if column not in ("message", "name") and cell.replace(",", ".") == value.replace(",", "."):
                continue
            if cell != value:
                failures.append("%s row %d, %s: %r, not %r" % (name, number, column, cell, value))


def check_output_workbook(work):
    """--output xlsx: typed cells as openpyxl and LibreOffice in both locales
    read them."""
    import openpyxl
    book_path = os.path.join(work, "answers.xlsx")
    run = subprocess.run([EVAL, "--database", DATABASE, "--explain", "--output-file", book_path,
                          EXAMPLE], capture_output=True, text=True)
    summary = subprocess.run([EVAL, "--database", DATABASE, "--explain", "--output", "summary",
                              EXAMPLE], capture_output=True, text=True).stdout
    if run.returncode != 0:
        failures.append("--output-file answers.xlsx: exit status %d: %s" % (run.returncode, run.stderr))
        return 0
    book = openpyxl.load_workbook(book_path)
    if book.sheetnames != ["Summary", "Universities", "Refused", "Steps"]:
        failures.append("answers.xlsx: sheets %s" % book.sheetnames)
    sheet = book["Summary"]
    header = [c.value for c in sheet[1]]
    for number, reference in enumerate(rows(summary), start=2):
        for column in ("OverallScore", "AcceptanceLevel", "safety_count", "AnalyticalLimit"):
            cell = sheet.cell(row=number, column=header.index(column) + 1)
            if not reference[column]:
                continue
            if cell.data_type != "n" or cell.value != float(reference[column]):
                failures.append("answers.xlsx %s%d: %r, not the number %s"
                                % (column, number, cell.value, reference[column]))
        level = sheet.cell(row=number, column=header.index("AcceptanceLevel") + 1)
        if reference["AcceptanceLevel"] and "%" not in level.number_format:
            failures.append("answers.xlsx: AcceptanceLevel is not Percent-styled")
    for each in book.worksheets:
        if each.freeze_panes != "A2" or not each.auto_filter.ref:
            failures.append("answers.xlsx %s: the header is not frozen and filtered" % each.title)
    # LibreOffice opens it (a repair would fail the conversion) and reads the
    # figures as numbers: shown with its locale's decimal mark.
    # Never to a terminal: the run is refused and writes nothing.
    import pty
    leader, follower = pty.openpty()
    terminal = subprocess.run([EVAL, "--database", DATABASE, "--output", "xlsx", EXAMPLE],
                              stdout=follower, stderr=subprocess.PIPE, text=True)
    os.close(follower)
    os.set_blocking(leader, False)
    try:
        written = os.read(leader, 4096)
    except (BlockingIOError, OSError):
        written = b""
    os.close(leader)
    if terminal.returncode != 2 or "not written to a terminal" not in terminal.stderr or written:
        failures.append("--output xlsx to a terminal: exit status %d, %r, %d bytes written"
                        % (terminal.returncode, terminal.stderr, len(written)))
    for locale, mark in (("en-US", "."), ("de-DE", ",")):
        out = os.path.join(work, "readback-" + locale)
        os.makedirs(out)
        soffice(profile(work, locale), "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true",
                out, book_path)
        shown = rows(open(os.path.join(out, "answers.csv"), encoding="utf-8").read())
        score = shown[0]["OverallScore"]
        if mark not in score or ("." if mark == "," else ",") in score:
            failures.append("answers.xlsx in %s: OverallScore shows %r, not a number" % (locale, score))
    return 1


def main():
    work = tempfile.mkdtemp()
    checked = []
    try:
        plain_code, plain = answers(EXAMPLE)
        typed_csv = os.path.join(work, "typed-reference.csv")
        with open(EXAMPLE, encoding="utf-8") as f:
            text = f.read().replace("7,100,", "7,1200,", 1)
        with open(typed_csv, "w", encoding="utf-8") as f:
            f.write(text)
        typed_code, typed = answers(typed_csv)
        for locale in LOCALES:
            user = profile(work, locale)
            out = os.path.join(work, locale)
            os.makedirs(out)
            shutil.copy(EXAMPLE, os.path.join(out, "class.csv"))
            shutil.copy(TYPED, os.path.join(out, "typed.xlsx"))
            shutil.copy(CELL_TYPES, os.path.join(out, "cell-types.xlsx"))
            # The class made into workbooks, and the typed class into .ods.
            soffice(user, "xlsx", out, os.path.join(out, "class.csv"), infilter="CSV:44,34,76,1")
            soffice(user, "ods", out, os.path.join(out, "class.csv"), os.path.join(out, "typed.xlsx"),
                    os.path.join(out, "cell-types.xlsx"), infilter="CSV:44,34,76,1")
            # Dates, truth values, errors and Percent cells as OpenDocument
            # types: refused by the same column and cell as in the .xlsx.
            _, from_xlsx = answers(os.path.join(out, "cell-types.xlsx"))
            _, from_ods = answers(os.path.join(out, "cell-types.ods"))
            places = lambda text: [(r["status"], r["column"], r["cell"]) for r in rows(text)]
            if places(from_ods) != places(from_xlsx):
                failures.append("%s/cell-types.ods: %s, not %s"
                                % (locale, places(from_ods), places(from_xlsx)))
            checks = [("class.xlsx", plain_code, plain), ("class.ods", plain_code, plain),
                      ("typed.xlsx", typed_code, typed), ("typed.ods", typed_code, typed)]
            # Each exported as CSV with each separator, cells as shown (Percent
            # cells "90 %" in German, a class of "1.200").
            for separator, code in SEPARATORS.items():
                folder = os.path.join(out, separator)
                os.makedirs(folder)
                soffice(user, "csv:Text - txt - csv (StarCalc):%d,34,76,1,,0,false,true,true" % code,
                        folder, os.path.join(out, "typed.xlsx"), os.path.join(out, "class.xlsx"))
                checks += [(os.path.join(separator, "typed.csv"), typed_code, typed),
                           (os.path.join(separator, "class.csv"), plain_code, plain)]
            checked.extend(locale + "/" + name for name, _, _ in checks)
            for name, code, expected in checks:
                label = locale + "/" + name
                got_code, got = answers(os.path.join(out, name))
                if got_code != code:
                    failures.append("%s: exit status %d, not %d" % (label, got_code, code))
                same_cells(label, got, expected)
                if name.endswith("typed.csv") and locale == "de-DE" and "1.200" not in open(
                        os.path.join(out, name), encoding="utf-8").read():
                    failures.append(label + ": the German export has no 1.200 to read")
        if DATABASE:
            checked.extend(["answers.xlsx"] * check_output_workbook(work))
    finally:
        shutil.rmtree(work)
    for failure in failures:
        print("workbooks: " + failure, file=sys.stderr)
    if failures:
        return 1
    print("workbooks: %d LibreOffice workbooks and exports (%s) answer as the comma CSV does"
          % (len(checked), ", ".join(LOCALES)))
    return 0


sys.exit(main())
