#pragma once

#include "support/QtPrinters.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>
