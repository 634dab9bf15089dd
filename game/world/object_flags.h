#pragma once
// What a level object is (its class) and the letter flags of the level text:
// bit n is written as the letter 'a' + n.
#include <cstdint>
#include <string>
#include <string_view>

enum ObjectClass : uint16_t {
  ClassPlain = 0,        // decoration or picture; a full-screen background has FlagBackground
  ClassResource = 1,     // worked by a worker; ObjID names an objects.txt record
  ClassBuilding = 2,     // one building stage; ObjID names a buildings.txt record
  ClassRoad = 3,         // a node of the road graph; with an ObjLink a work site
  ClassCollectible = 4,  // ObjID names a collectibles.txt record
  ClassFog = 5,          // covers unexplored map; ObjID n > 0 carries the effect "fog%02d"
  ClassWorker = 6,       // in Level::Workers; ObjID is the worker type
  ClassBird = 7,         // ambient bird
};

enum ObjectFlag : uint32_t {
  FlagAvailable = 1u << 0,     // a: revealed and open for work
  FlagBackground = 1u << 1,    // b: full-screen background picture
  FlagOrdered = 1u << 2,       // c: a worker was ordered to it
  FlagRemoved = 1u << 3,       // d: deleted at the end of the next world tick
  FlagPulsing = 1u << 4,       // e: alpha pulses; the reveal flood stops at it
  FlagStarted = 1u << 5,       // f: work started with a worker animation
  FlagDone = 1u << 6,          // g: worked or opened; passable
  FlagBurning = 1u << 7,       // h: carries the effect "fire"
  FlagHidden = 1u << 8,        // i: not drawn in the normal pass, not picked
  FlagQuestObject = 1u << 10,  // k: counts towards the quest objects
  FlagWorking = 1u << 11,      // l: a worker working at its site
  FlagHasDialog = 1u << 12,    // m: carries a DialogRecord
  FlagFree = 1u << 13,         // n: no cost, no work
  FlagObjective = 1u << 14,    // o: level objective
  FlagBusy = 1u << 15,         // p: worker on its way or working; site in work
  FlagQueued = 1u << 16,       // q: the site waits in the command queue
  FlagRespawning = 1u << 17,   // r: respawn countdown running
  FlagShadow = 1u << 18,       // s: an animated object draws a shadow
  FlagAnimated = 1u << 19,     // t: has a SpriteAnim
  FlagFinishing = 1u << 20,    // u: the last 1275 ms of work have begun
  FlagHasEffect = 1u << 21,    // v: a particle effect is attached
  FlagWasHidden = 1u << 22,    // w: the worked object was hidden when work started
  FlagTexScroll = 1u << 23,    // x: texture coordinates scroll by TexSpeed
  FlagScreenTiled = 1u << 24,  // y: drawn without culling; tiled without a SpriteAnim
  FlagReachable = 1u << 25,    // z: a worker of the needed special type can reach the site
};

// Every character c sets bit (c - 'a') & 31, taken as an unsigned byte, so
// that other characters fold onto bits 0..31 the same on every platform.
uint32_t ParseFlags(std::string_view letters);
// The letter 'a' + n of every set bit n, lowest first; 0 gives "".
std::string FormatFlags(uint32_t bits);
