#!/usr/bin/env python3
"""Writes the fictional university sample (universities.csv) to standard output.

Every name and figure is invented. Each university gets a hidden standing
between 0 and 1; its ratings, expected scores, acceptance rate and research
money are drawn from that standing with some scatter, so they go together as
real ones do. The seed is fixed: running this again gives the same file.

    python3 generate.py > universities.csv
"""

import csv
import random
import sys

SEED = 20261222
COUNT = 150

# Invented place names are built from these parts; none is a real place.
HEADS = [
    "Ald", "Brev", "Cald", "Dun", "Ost", "Quen", "Tel", "Varn", "Wyn", "Zel",
    "Mor", "Hal", "Fen", "Kest", "Lorn", "Nev", "Pell", "Rav", "Sorv", "Thal",
    "Ulm", "Ves", "Yar", "Grel", "Jor", "Ebr", "Ilv", "Orr", "Bram", "Cress",
]
TAILS = [
    "moor", "holt", "wyn", "marrow", "vale", "marsh", "mere", "garth", "thorn",
    "stead", "lin", "esk", "ath", "oway", "quay", "brack", "burrow", "ness",
]
PATTERNS = [
    "University of {a}",
    "{a} University",
    "{a} State University",
    "{a} Institute of Technology",
    "{a} College",
    "University of {a}, {b}",
    "{a} Polytechnic University",
]
# A few rows leave one figure unknown, as real tables do.
UNKNOWN = ["Quantitative", "Analytical", "Acceptance", "reputationr",
           "expenditureperfaculty", "reputationa"]

COLUMNS = ["University", "reputationa", "reputationr", "Quantitative",
           "Analytical", "Acceptance", "expenditureperfaculty"]


def clamp(value, low, high):
    return max(low, min(high, value))


def place(rng):
    while True:
        head, tail = rng.choice(HEADS), rng.choice(TAILS)
        if head[-1] != tail[0]:  # no "Cressstead"
            return head + tail


def names(rng, count):
    chosen = set()
    while len(chosen) < count:
        chosen.add(rng.choice(PATTERNS).format(a=place(rng), b=place(rng)))
    return sorted(chosen)


def figures(rng):
    standing = rng.betavariate(2.0, 2.5)
    # The ratings reach 5 a little before the top standing, so the best few
    # universities have both at 5: the strongest applicants' reputation level.
    rating = lambda: clamp(round(1.0 + 4.8 * standing + rng.gauss(0, 0.35), 1), 1.0, 5.0)
    return {
        "reputationa": "%.1f" % rating(),
        "reputationr": "%.1f" % rating(),
        "Quantitative": "%d" % clamp(round((550 + 250 * standing + rng.gauss(0, 20)) / 10) * 10, 550, 800),
        "Analytical": "%d" % clamp(round((500 + 300 * standing + rng.gauss(0, 25)) / 10) * 10, 500, 800),
        "Acceptance": "%.2f" % clamp(round(0.75 - 0.67 * standing + rng.gauss(0, 0.05), 2), 0.08, 0.75),
        "expenditureperfaculty": "%d" % clamp(round(20 + 580 * standing ** 1.7 + rng.gauss(0, 30)), 20, 600),
    }


def main():
    rng = random.Random(SEED)
    rows = [dict(University=name, **figures(rng)) for name in names(rng, COUNT)]
    for column, row in zip(UNKNOWN, rng.sample(rows, len(UNKNOWN))):
        row[column] = ""

    out = sys.stdout
    out.write("# FICTIONAL SAMPLE: every university and every figure in this file is invented.\n")
    out.write("# Written by generate.py (seed %d); see README.md beside it.\n" % SEED)
    writer = csv.DictWriter(out, fieldnames=COLUMNS, lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)


if __name__ == "__main__":
    main()
