#!/usr/bin/python3
"""Writes the small workbooks telvaro-eval's tests read (see README.md).

Run from this folder with Debian's python3-openpyxl and LibreOffice installed:
    ./make-workbooks.py
"""
import csv
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
from openpyxl.styles import numbers

EXAMPLE = "../../../../docs/class-example.csv"
PERCENT_COLUMNS = ["class_top_percent", "university_top_percent", "own_percent",
                   "verbal_percentile", "quantitative_percentile", "analytical_percentile"]
SLIDERS = ["literature", "speaking", "writing", "motivation"]


def example_rows():
    with open(EXAMPLE, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def typed(value):
    return int(value) if value.isdigit() else (value or None)


def write_typed_class(path):
    """The example class as a counsellor types it: Percent cells (0.9 shown as
    90 %), a class of 1,200 in a #,##0 cell, sliders with two decimals."""
    rows = example_rows()
    header = rows[0]
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Class"
    sheet.append(header)
    for number, row in enumerate(rows[1:], start=2):
        sheet.append([typed(v) for v in row])
        for column, name in enumerate(header, start=1):
            cell = sheet.cell(row=number, column=column)
            if name in PERCENT_COLUMNS and isinstance(cell.value, int):
                cell.value = cell.value / 100
                cell.number_format = numbers.FORMAT_PERCENTAGE
            elif name == "class_size":
                cell.number_format = "#,##0"
            elif name in SLIDERS and isinstance(cell.value, int):
                cell.number_format = "0.00"
    sheet.cell(row=3, column=header.index("class_size") + 1).value = 1200
    # A second sheet, read with --sheet.
    notes = book.create_sheet("Notes")
    notes.append(header)
    notes.append([typed(v) for v in rows[1]])
    book.save(path)


def write_cell_types(path):
    """One student a row, each with one cell of a type no answer can be; the
    last row is sound, with a custom Percent format."""
    rows = example_rows()
    header = rows[0]
    first = [typed(v) for v in rows[1]]
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(header)
    at = {name: i for i, name in enumerate(header)}
    cases = [
        ("class_size", datetime.date(2024, 5, 1)),   # a date
        ("gre", True),                                # a truth value
        ("class_rank", "=1/0"),                       # a formula with no saved value
        ("class_rank", 0.05),                         # Percent-styled, on a column without %
    ]
    for number, (name, value) in enumerate(cases, start=2):
        row = list(first)
        row[at["student"]] = "T%02d" % number
        row[at[name]] = value
        sheet.append(row)
        if name == "class_rank" and isinstance(value, float):
            sheet.cell(row=number, column=at[name] + 1).number_format = numbers.FORMAT_PERCENTAGE
    row = list(first)
    row[at["student"]] = "T06"
    row[at["own_percent"]] = 0.725
    sheet.append(row)
    sheet.cell(row=6, column=at["own_percent"] + 1).number_format = '0.0" "%'
    # An error value as a cell holds it once a formula failed.
    sheet.cell(row=7, column=1).value = "T07"
    for i, value in enumerate(first):
        if i > 0:
            sheet.cell(row=7, column=i + 1).value = value
    sheet.cell(row=7, column=at["verbal"] + 1).value = "#DIV/0!"
    sheet.cell(row=7, column=at["verbal"] + 1).data_type = "e"
    book.save(path)


def write_libreoffice_class():
    """The example CSV made into .xlsx and .ods by LibreOffice (shared
    strings, its own styles), as a counsellor's spreadsheet program saves it."""
    work = tempfile.mkdtemp()
    try:
        shutil.copy(EXAMPLE, os.path.join(work, "class-example.csv"))
        for form in ("xlsx", "ods"):
            subprocess.run(["soffice", "-env:UserInstallation=file://" + work + "/profile",
                            "--headless", "--infilter=CSV:44,34,76,1", "--convert-to", form,
                            "--outdir", ".", os.path.join(work, "class-example.csv")],
                           check=True, stdout=subprocess.DEVNULL)
    finally:
        shutil.rmtree(work)


def rewrite_part(source, target, part, change):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for item in old.infolist():
            data = old.read(item.filename)
            if item.filename == part:
                data = change(data)
            new.writestr(item, data)


def write_faulty(base):
    # A shared string the workbook does not have.
    def far_string(data):
        text = data.decode()
        start = text.index('t="s"><v>') + len('t="s"><v>')
        end = text.index("</v>", start)
        return (text[:start] + "999" + text[end:]).encode()
    rewrite_part(base, "shared-string-out-of-range.xlsx", "xl/worksheets/sheet1.xml", far_string)
    # A sheet that unpacks to more than the limit: blanks between two rows.
    def bomb(data):
        text = data.decode()
        at = text.index("</row>") + len("</row>")
        return text[:at].encode() + b" " * (257 << 20) + text[at:].encode()
    rewrite_part(base, "zip-bomb.xlsx", "xl/worksheets/sheet1.xml", bomb)
    # A row past the last a spreadsheet has.
    def past_last(data):
        text = data.decode()
        start = text.index('<row r="8"')
        end = text.index("</row>", start)
        row = re.sub(r' r="([A-Z]*)8"', r' r="\g<1>1048577"', text[start:end])
        return (text[:start] + row + text[end:]).encode()
    rewrite_part(base, "row-past-the-last.xlsx", "xl/worksheets/sheet1.xml", past_last)
    # A ZIP archive that holds no workbook.
    with zipfile.ZipFile("no-workbook.xlsx", "w") as z:
        z.writestr("readme.txt", "no sheet here")
    # What Office writes when a password protects the file: an OLE compound file.
    with open("encrypted.xlsx", "wb") as f:
        f.write(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(504))
    with open("not-a-zip.xlsx", "w") as f:
        f.write("student,name\nS01,Ann\n")


def write_whole_sheet_ods(path):
    """An .ods as LibreOffice writes a sheet with a style on whole columns: the
    empty rows to the last, 1,048,576, as one repeated row."""
    rows = example_rows()
    def cell(value):
        if value.isdigit():
            return ('<table:table-cell office:value-type="float" office:value="%s">'
                    '<text:p>%s</text:p></table:table-cell>' % (value, value))
        if not value:
            return "<table:table-cell/>"
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
                "</table:table-cell>" % value.replace("<", "&lt;"))
    body = "".join("<table:table-row>%s</table:table-row>" % "".join(cell(v) for v in row)
                   for row in rows)
    body += ('<table:table-row table:number-rows-repeated="%d"><table:table-cell '
             'table:number-columns-repeated="1024"/></table:table-row>' % (1048576 - len(rows)))
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content '
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3">'
        '<office:body><office:spreadsheet><table:table table:name="Class">'
        + body + "</table:table></office:spreadsheet></office:body></office:document-content>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", content)


write_typed_class("typed-class.xlsx")
write_cell_types("cell-types.xlsx")
write_libreoffice_class()
write_faulty("class-example.xlsx")
write_whole_sheet_ods("whole-sheet.ods")
