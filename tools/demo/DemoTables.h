// Writes the nine catalogue tables of a demo catalogue through the table engine.
#pragma once

#include <filesystem>
#include <string>

#include "tools/demo/DemoContent.h"

// config.DB, genre.db, firm.db, tel.db, game.DB, gamefirm.db, link.db, glink.db and help.DB in
// `dir`, created anew; each list is appended in order, so ids are the 1-based list positions.
// Answers false with the failing table and the engine's message in `error`.
bool WriteTables(const TDemoCatalogue& cat, const std::filesystem::path& dir, std::string& error);
