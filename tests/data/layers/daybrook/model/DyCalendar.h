#pragma once

#include "daybrookLogic/Event.h"
#include "platform/ui/Color.h"
#include "Gadget/Gadget.h"
