/*
 * Defines the note kind through its class name, status keywords and instance factory.
 */
#include "daybrookLogic/Note.h"

namespace {
const DomainClassRegistration<Note> registration(QStringLiteral("Note"));
} // namespace

QString Note::className() const { return QStringLiteral("Note"); }

const EventStatusTable& Note::noteStatusTable()
{
    // The names have one entry more, for number 0: "final" is the second keyword, so number 2,
    // shown as "Final".
    static const EventStatusTable table{
        {QStringLiteral("draft"), QStringLiteral("final"), QStringLiteral("cancelled")},
        {QStringLiteral("None"), QStringLiteral("Draft"), QStringLiteral("Final"), QStringLiteral("Cancelled Note")}};
    return table;
}

std::shared_ptr<Event> Note::newInstance() const { return std::make_shared<Note>(); }
