#pragma once

#include <QString>
#include <memory>

class Event;

namespace platform {
class Image;
}

// The images of items: each kind's class image, and the status images of
// the kinds with a status (Appointment, ToDo, Note), in the plain variant
// drawn in items ("…P") and the cell variant of menus and buttons ("…C").
// The images are the application's named images; a missing one is nothing.
namespace EventImageExtensions {

// The class image of a class: "AppointmentP", "ToDoP" and "NoteP" for the
// kinds, the image named like the class for any other. Loaded once and kept.
QString imageNameForClass(const QString& className);
std::shared_ptr<platform::Image> imageForClass(const QString& className);
// The class image of the event's class.
std::shared_ptr<platform::Image> image(const Event& event);

// The name of the plain status image of the status number of the event's
// kind; nothing for numbers without image and for events without status.
QString imageNameForType(const Event& event, int type);
// That image, or its cell variant; looked up each time.
std::shared_ptr<platform::Image> statusImageForType(const Event& event, int type, bool useCell = false);
// The plain image of the event's own status.
std::shared_ptr<platform::Image> statusImage(const Event& event);

} // namespace EventImageExtensions
