// The selected item's attendees and place looked up on the web and by mail.

#include "daybrook/window/CalendarWindowController.h"

void CalendarWindowController::sendToGoogle(platform::Object* sender) {}

void CalendarWindowController::findGoogleMap(platform::Object* sender) {}

void CalendarWindowController::sendEmailToAllAttendees(platform::Object* sender) {}
