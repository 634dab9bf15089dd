#pragma once
// Faults of a layout that the control factory passes over without a word
// (nothing in a layout is fatal), told on stderr so that whoever made the
// content learns why a screen has nothing to click: a key that names what
// does not exist (a sprite, a text, a value, a font, an effect) and a key
// that a control cannot do without (the ID of a control that reports, the
// sprite of one that is drawn from it, the size of one that takes the
// pointer when no sprite gives it). The game's own content has none.
#include <string>

#include "engine/data/ini_file.h"

// One line for each fault of the current section, naming the file, the
// section, the key and the name; a line that was written once in this run
// is not written again.
void ReportLayoutFaults(const IniFile& ini, const std::string& path);
