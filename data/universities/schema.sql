-- The university database (Uni.dat). telvaro-makedb runs this script on a
-- new file and then fills universitydatabase from the CSV.
--
-- The figures are declared REAL: the matching query divides the sum of the
-- two ratings by 2 and must get fractions (3 and 4 give 3.5), and an empty
-- figure is NULL, so every comparison with it is false.

CREATE TABLE universitydatabase (
    University            TEXT NOT NULL,
    reputationa           REAL,  -- first reputation rating, 1 to 5
    reputationr           REAL,  -- second reputation rating, 1 to 5
    Quantitative          REAL,  -- quantitative test score expected, up to 800
    Analytical            REAL,  -- analytical test score expected, up to 800
    Acceptance            REAL,  -- acceptance rate, a fraction from 0 to 1
    expenditureperfaculty REAL   -- research money spent per faculty member
);

-- What the database says about itself: telvaro-makedb stores the CSV's
-- comment lines before the header under the name 'description'. A
-- description whose first line starts with "FICTIONAL SAMPLE" makes the
-- results screen say that the figures are made up.
CREATE TABLE metadata (
    name  TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- Places for the connector's prepared place search. Invented, like the
-- universities.
CREATE TABLE place (
    place     TEXT,
    Full_Name TEXT
);

INSERT INTO place (place, Full_Name) VALUES
    ('ALD', 'Aldermoor'),
    ('BRV', 'Brevanholt'),
    ('CAL', 'Calderwyn'),
    ('DUN', 'Dunmarrow'),
    ('OST', 'Ostvale'),
    ('QUE', 'Quenmarsh'),
    ('TVR', 'Telvarin Bay');
