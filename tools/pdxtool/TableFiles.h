// The tables that command-line arguments name: a file is itself, a folder stands for every
// table in it (files ending in ".db" whatever their case), in name order.
#pragma once

#include <string>
#include <vector>

// The tables of folder `dir`; none when it is not a folder that can be listed.
std::vector<std::string> TablesIn(const std::string& dir);
// Each argument, a folder replaced by its tables.
std::vector<std::string> ExpandTables(const std::vector<std::string>& args);
