// Writes the demo catalogue's content folders and the stock pictures.
#pragma once

#include <filesystem>
#include <string>

#include "tools/demo/DemoContent.h"

// picturies/, rolics/, descript/ and help/ under `out`, each emptied first so that nothing of an
// earlier run is left. Answers false with the failing file in `error`.
bool WriteContent(const TDemoCatalogue& cat, const std::filesystem::path& out, std::string& error);

// The stock pictures as PNG files and stock.qrc in `dir`.
bool WriteStock(const std::filesystem::path& dir, std::string& error);
