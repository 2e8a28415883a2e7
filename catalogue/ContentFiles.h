// Which file of the catalogue folder holds each piece of a game's or a help topic's content,
// named after its id in decimal and found whatever the case of the names on disk. The screens
// load these files and the catalogue check decodes them, so both follow the same rules.
#pragma once

#include <cstdint>
#include <string>

// The card picture: the first of picturies/<id>.gif, .jpg, .bmp, .png that exists; "" when none.
std::string CardPictureFile(const std::string& appPath, std::int32_t id);
// The card picture of a game without one: picturies/1px.gif, as found or as named.
std::string EmptyCardPictureFile(const std::string& appPath);
// Screenshot n: the last of rolics/<id>_<n>.gif, .jpg, .png, .bmp that exists; "" when none.
std::string ScreenshotFile(const std::string& appPath, std::int32_t id, int n);
// The screenshots a game page looks for at most, whatever the game's PictureNum says: a huge
// number would otherwise make the page look for billions of files.
constexpr int kMaxScreenshots = 32;
// The demo clip rolics/<id>.gif; "" when there is none.
std::string ClipFile(const std::string& appPath, std::int32_t id);
// The long description descript/<id>.rtf; "" when there is none.
std::string DescriptionFile(const std::string& appPath, std::int32_t id);
// The help topic's page help/<id>.rtf; "" when there is none.
std::string HelpPageFile(const std::string& appPath, std::int32_t id);
// The contacts page help/contact.rtf, as found or as named.
std::string ContactFile(const std::string& appPath);
