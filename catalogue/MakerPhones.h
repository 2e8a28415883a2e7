// Which phones a maker shows: the models of the open maker under its menu item, and whether a
// maker has any model at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Tdm;

// A model as the chooser lists it: its shown name (titles of ten characters or more cut to their
// first eight and "..") and its id.
struct TPhoneEntry {
  std::string Name;
  std::int32_t Id;
};

// The models in tTel, which tFirm's scroll handler filters to the open maker, sorted by shown
// name and id in the user's collation without regard to case; equal keys keep tel.db's order.
// Leaves tTel past its end.
std::vector<TPhoneEntry> MakerPhones(Tdm& dm);

// Whether tel.db holds a model of the maker. Uses tTelAll and leaves it unfiltered.
bool MakerHasPhones(Tdm& dm, std::int32_t firmId);
