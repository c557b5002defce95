/*
 * Holds a fixed table of key names for three entity classes and remembers the entry last asked
 * for. classDescriptionNeededForClass() copies an entry from the table into the object, and
 * currentDictionary() returns it until the next request replaces it.
 */
#include "DyXMLControl/DyXMLClassDescription.h"

#include "platform/core/Log.h"

#include <QStringList>

namespace {

QVariantMap entry(const QStringList& attributes, const QStringList& toOne, const QStringList& toMany)
{
    QVariantMap keys;
    keys.insert(QStringLiteral("attributeKeys"), attributes);
    keys.insert(QStringLiteral("toOneRelationshipKeys"), toOne);
    // The key is left out when there are no to-many relationships, as for "Attachment", so readers
    // must take a missing key as an empty list.
    if (!toMany.isEmpty())
        keys.insert(QStringLiteral("toManyRelationshipKeys"), toMany);
    return keys;
}

const QVariantMap& keyTable()
{
    // Built once, at first use; initialisation of a local static is thread-safe.
    static const QVariantMap table = [] {
        const QStringList times = {QStringLiteral("startTime"), QStringLiteral("endTime")};
        const QStringList summary = {QStringLiteral("summary")};
        const QStringList attachments = {QStringLiteral("attachments")};
        QVariantMap t;
        t.insert(QStringLiteral("Attachment"), entry({QStringLiteral("href")}, summary, {}));
        t.insert(QStringLiteral("ToDo"), entry(times, summary, attachments));
        t.insert(QStringLiteral("Appointment"), entry(times, summary, attachments));
        return t;
    }();
    return table;
}

} // namespace

QString DyXMLClassDescription::className() const { return QStringLiteral("DyXMLClassDescription"); }

DyXMLClassDescription& DyXMLClassDescription::classDescription()
{
    static DyXMLClassDescription shared;
    return shared;
}

void DyXMLClassDescription::classDescriptionNeededForClass(const QString& className)
{
    const QVariant found = keyTable().value(className);
    if (!found.isValid())
        platform::log(QStringLiteral("NSClassDescriptionNeededForClass: %1 not available").arg(className));
    // For a class without an entry the invalid variant turns into an empty map, so the previous
    // class's keys do not linger.
    m_currentDict = found.toMap();
}
