#pragma once
// Screens and dialogs are laid out in ".ini" files: one section per
// control, the section name naming its class ("button", "pic", "text", ...),
// the keys giving its id, sprite, anchoring, position, size, texts, colours
// and flags. content/layouts.md is the reference for content authors: every
// key of every class with its default, the anchoring and the art conventions.
#include <string>

#include "engine/data/ini_file.h"

class GUIControl;

// A new control (owned by the caller) from the current section of ini, or
// null: for a section skipped by its flags (t, z, or n / w in the other
// aspect modes) or by its screen widths (MINW, MAXW), or whose name is no
// control class. parent is a dialog's body, from whose edges BND then
// counts, or null for the screen's.
GUIControl* CreateGUIControl(IniFile& ini, GUIControl* parent);

// True for the section names CreateGUIControl makes a control of.
bool IsControlSection(const std::string& name);

// For the layout loaders: false, with one line on stderr, when the file
// could not be read (it has no sections at all).
bool ReportMissingLayout(const IniFile& ini, const std::string& path);
// One line on stderr for a named section that is neither a control class
// nor "dialog", so that a misspelt class does not vanish unnoticed.
void ReportUnknownSection(const IniFile& ini, const std::string& path);
