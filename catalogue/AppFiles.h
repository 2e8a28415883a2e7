// Where the kiosk's content lies: the executable's folder, and files in it found whatever the
// case of their names on disk (the catalogue names its files in lower case, "config.DB" and
// "game.DB" aside, while copied folders keep whatever case they came with).
#pragma once

#include <string>

// The executable's full file name. Tests put their own, so that the kiosk reads a catalogue they
// built; answers the previous one.
std::string AppExeName();
std::string SetAppExeName(const std::string& exeName);

// The executable's folder: its file name up to and including the last "/".
std::string AppFolder();

// `path` when it exists; otherwise the existing entry whose every component below `base`
// matches the path's without regard to ASCII case; otherwise "". `path` begins with `base`,
// which is taken as it stands.
std::string FindContentFile(const std::string& base, const std::string& path);
