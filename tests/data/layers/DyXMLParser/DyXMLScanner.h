#pragma once

#include "DyXMLParser/DyXMLModel.h"
#include "platform/core/Object.h"
#include "DyDOMModel/DyXMLNode.h"
