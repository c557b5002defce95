#pragma once

#include "Datefold/MonthView.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/app/CalendarDocument.h"
