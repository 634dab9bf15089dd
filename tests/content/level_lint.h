#pragma once
// The level lint: a level file read through the real reader over the built
// content, then checked against the rules of content/levels.md. It needs the
// content services running (Vfs, atlas, textures, effects, strings, tables).
#include <string>
#include <vector>

// What is wrong with the level text, one line per fault; empty when nothing
// is. fileName decides the strings a shipped level needs ("lvl_SS_LL.dat").
std::vector<std::string> LintLevel(const std::string& fileName, const std::string& text);
