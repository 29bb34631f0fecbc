-- A dozen invented universities placed around the limits of the students in
-- docs/class-example.csv, so each target admits some of them.
CREATE TABLE universitydatabase (University TEXT, reputationa REAL, reputationr REAL,
  Quantitative REAL, Analytical REAL, Acceptance REAL, expenditureperfaculty REAL);
INSERT INTO universitydatabase VALUES
  ('Harrowgate University', 4.5, 4, 820, 790, 0.12, 300),
  ('Quillon Institute of Technology', 5, 4.5, 800, 760, 0.08, 260),
  ('Selmer College', 3, 3.5, 730, 690, 0.27, 120),
  ('Brackwater State University', 2.5, 3, 700, 660, 0.45, 90),
  ('Corrin University', 3.5, 4, 740, 700, 0.32, 150),
  ('Elbury College', 2, 2.5, 600, 560, 0.8, 60),
  ('Fenwick Polytechnic', 2.5, 2, 680, 640, 0.5, 80),
  ('Greyhollow University, Lower Campus', 3, 3, 670, 630, 0.6, 110),
  ('Marlow Heights University', 4, 4.5, 760, 720, 0.2, 200),
  ('Tamsin Institute', 1.5, 2, 610, 570, 0.7, NULL),
  ('Wexcombe University', 4.5, 5, 790, 750, 0.15, 240),
  ('Yarrow College', 2, 3, 560, 540, 0.85, 70);
