// vantir --check: the catalogue a visitor would see, checked without a window. The nine tables
// open, hold the fields the kiosk reads and as many records as their headers say; every link
// names an existing record; every content file the screens would load exists where it must and
// decodes with the kiosk's own readers (pictures, GIF clips, rich text).
#pragma once

#include <ostream>
#include <string>

// Checks the catalogue in `appPath` (ending in "/") and writes one line per problem to `out`,
// each naming the file. Answers the number of problems. Needs a QApplication.
int CheckCatalogue(const std::string& appPath, std::ostream& out);
