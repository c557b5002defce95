/*
 * Turns a class name, or an event's status number, into an image name and fetches that image by
 * name. Class images pass through the map kept in imageForClass, while status images are asked for
 * by name on each call. Both status functions take their base name from statusBaseName and append
 * a suffix letter. A null string travels up from there as the sign that no status image applies.
 */
#include "daybrook/views/EventImageExtensions.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"
#include "platform/ui/Image.h"

#include <QHash>

namespace EventImageExtensions {

namespace {

// The image names of the status numbers of each kind, from 1 on; P or C is appended.
const QStringList& statusNames(const Event& event)
{
    static const QStringList appointment{QStringLiteral("event_tentative"), QStringLiteral("event_done"),
                                         QStringLiteral("event_canceled")};
    static const QStringList toDo{QStringLiteral("event_tentative"), QStringLiteral("event_done"),
                                  QStringLiteral("event_in_process"), QStringLiteral("event_canceled")};
    static const QStringList none;
    // The dynamic type picks the list, so subclasses match too. Number 3 is event_canceled for an
    // appointment or note but event_in_process for a to-do, whose event_canceled is number 4.
    if (dynamic_cast<const Appointment*>(&event) || dynamic_cast<const Note*>(&event))
        return appointment;
    if (dynamic_cast<const ToDo*>(&event))
        return toDo;
    return none;
}

QString statusBaseName(const Event& event, int type)
{
    const QStringList& names = statusNames(event);
    // Numbers start at 1 and the list at 0: type 2 reads index 1, event_done. Zero, negative and
    // too large numbers give a null string, which the callers test with isNull().
    return type >= 1 && type <= names.size() ? names.at(type - 1) : QString();
}

} // namespace

QString imageNameForClass(const QString& className)
{
    static const QHash<QString, QString> names{{QStringLiteral("Appointment"), QStringLiteral("AppointmentP")},
                                               {QStringLiteral("ToDo"), QStringLiteral("ToDoP")},
                                               {QStringLiteral("Note"), QStringLiteral("NoteP")}};
    return names.value(className, className);
}

std::shared_ptr<platform::Image> imageForClass(const QString& className)
{
    // One slot per class, filled on first use (also when nothing is found).
    static QHash<QString, std::shared_ptr<platform::Image>> images;
    const auto it = images.constFind(className);
    // Testing the iterator keeps a stored null image apart from a class not asked for yet.
    if (it != images.constEnd())
        return *it;
    std::shared_ptr<platform::Image> found = platform::Image::imageNamed(imageNameForClass(className));
    images.insert(className, found);
    return found;
}

std::shared_ptr<platform::Image> image(const Event& event)
{
    return imageForClass(event.className());
}

QString imageNameForType(const Event& event, int type)
{
    const QString base = statusBaseName(event, type);
    return base.isNull() ? QString() : base + QLatin1Char('P');
}

std::shared_ptr<platform::Image> statusImageForType(const Event& event, int type, bool useCell)
{
    const QString base = statusBaseName(event, type);
    if (base.isNull())
        return nullptr;
    return platform::Image::imageNamed(base + (useCell ? QLatin1Char('C') : QLatin1Char('P')));
}

std::shared_ptr<platform::Image> statusImage(const Event& event)
{
    return statusImageForType(event, event.statusType());
}

} // namespace EventImageExtensions
