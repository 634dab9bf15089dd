#pragma once
// Which audio device to open, from OpenAL's device list.
#include <string>

// list is OpenAL's device list (names ended by a zero, the list by an empty
// name). Takes the first name containing "Software"; else the empty name,
// which opens the default device. False, with name untouched, when there is
// no list to choose from: the caller opens the default device by a null name.
bool PickDeviceName(bool hasEnumeration, const char* list, std::string& name);
