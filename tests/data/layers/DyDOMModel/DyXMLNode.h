#pragma once

#include "DyFoundation/DayUtilities.h"
#include "DyXMLParser/DyXMLModel.h"
#include "platform/core/Object.h"
#include <memory>
