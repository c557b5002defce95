#pragma once

// The archived colour form lives in the platform layer (colour lists use it
// too); this name stays for the date controls' readers.
#include "platform/ui/ColorArchiving.h"

namespace ColorArchiving = platform::ColorArchiving;
