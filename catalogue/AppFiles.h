// Where the kiosk's content lies: the executable's folder, and files in it found whatever the
// case of their names on disk (the catalogue names its files in lower case, "config.DB" and
// "game.DB" aside, while copied folders keep whatever case they came with).
#pragma once

#include <string>

// The executable's full file name. Tests put their own, so that the kiosk reads a catalogue they
// built; answers the previous one.
std::string AppExeName();
std::string SetAppExeName(const std::string& exeName);

// The catalogue's folder, ending in "/": the one SetAppFolder gave, else the executable's folder
// (its real file name up to and including the last "/", so that a link to it elsewhere reads
// the catalogue beside the real file).
std::string AppFolder();
// Makes `folder` (ending in "/"; empty: none) the catalogue's folder; answers the previous one.
std::string SetAppFolder(const std::string& folder);

// `path` when it exists; otherwise the existing entry whose every component below `base`
// matches the path's without regard to ASCII case; otherwise "". `path` begins with `base`,
// which is taken as it stands.
std::string FindContentFile(const std::string& base, const std::string& path);
