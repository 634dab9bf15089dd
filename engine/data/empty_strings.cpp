#include "engine/data/empty_strings.h"

constinit const std::string EmptyString;
constinit const WString EmptyWString;
