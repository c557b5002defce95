/*
 * Reads the user's priority colours from the user defaults and builds the set of colours to
 * register for them. A lookup runs from colorForKey through dataForKey to colorDict, which asks
 * the defaults at each call, so nothing is cached here. A value of the wrong type becomes empty on
 * the way.
 */
#include "daybrook/views/DyPriorityColors.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/ColorArchiving.h"

using platform::Color;

namespace DyPriorityColors {

const QStringList& keys()
{
    static const QStringList names{QStringLiteral("veryhigh"), QStringLiteral("high"), QStringLiteral("normal"),
                                   QStringLiteral("low"), QStringLiteral("verylow")};
    return names;
}

QVariantMap colorDict()
{
    const QVariant value = platform::UserDefaults::standard().objectForKey(kDefaultsKey);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QByteArray dataForKey(const QString& key)
{
    const QVariant value = colorDict().value(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

Color colorForKey(const QString& key)
{
    return platform::ColorArchiving::colorWithArchivedData(dataForKey(key)).value_or(Color::redColor());
}

QVariantMap registeredPriorityColors()
{
    const Color colors[] = {Color::redColor(), Color::orangeColor(), Color::yellowColor(), Color::greenColor(),
                            Color::blueColor()};
    QVariantMap dictionary;
    // The index pairs name and colour, so both lists need the same order: index 1 stores orange
    // under "high".
    for (int i = 0; i < keys().size(); ++i)
        dictionary.insert(keys()[i], platform::ColorArchiving::archivedDataWithColor(colors[i]));
    return dictionary;
}

} // namespace DyPriorityColors
