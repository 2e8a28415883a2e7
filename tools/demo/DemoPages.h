// The rich text pages of the demo catalogue: game descriptions, help pages and the contacts page.
#pragma once

#include <string>

#include "tools/demo/DemoContent.h"

// descript/<id>.rtf of game `id` (1-based).
std::string DescriptionRtf(const TDemoCatalogue& cat, int id);
// help/<id>.rtf of the help topic.
std::string HelpRtf(const TDemoHelpTopic& topic);
// help/contact.rtf.
std::string ContactRtf();
