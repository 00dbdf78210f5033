# One line per fuzz target: its bounded run inside ctest.
