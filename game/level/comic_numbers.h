#pragma once
// Which story page goes with which point of the game. The pages are numbered
// from 0: stages 1 to 3 have an opening page 2s - 2 and a closing page
// 2s - 1; stage 4 has its opening page 6, page 7 before its last level and
// its closing page 8. Page 0 is also the opening of a new game.
#include <string>

#include "engine/platform/wstring.h"

constexpr int kComicCount = 9;
constexpr int kMaxComicPages = 9;
constexpr int kNoComic = -1;

// The opening page of stage 1..4; kNoComic outside.
int StageIntroComic(int stage);
// The closing page of stage 1..4; kNoComic outside.
int StageEndComic(int stage);
// The page shown before a level starts (stage 4, level 10), else kNoComic.
int ComicBeforeLevel(int stage, int level);

// Page p (1..9) of a comic: the sprite "comics_NNp" and the caption of the
// same key.
std::string ComicPageSprite(int comic, int page);
WString ComicPageCaptionKey(int comic, int page);
