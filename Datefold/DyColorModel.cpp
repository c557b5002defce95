/*
 * Reads one colour from the defaults in three steps: dictionary, bytes, decoded colour.
 */
#include "Datefold/DyColorModel.h"

#include "platform/ui/ColorArchiving.h"
#include "platform/core/UserDefaults.h"

using platform::Color;

QString DyColorModel::identifier()
{
    return QStringLiteral("DayColors");
}

std::optional<QVariantMap> DyColorModel::colorDict()
{
    const QVariant value = platform::UserDefaults::standard().objectForKey(identifier());
    // The type must match exactly; a value that QVariant could merely convert counts as absent.
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return value.toMap();
}

QByteArray DyColorModel::dataForKey(const QString& key)
{
    const auto dict = colorDict();
    if (!dict)
        return QByteArray();
    const QVariant value = dict->value(key);
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return QByteArray();
    return value.toByteArray();
}

std::optional<Color> DyColorModel::colorForKey(const QString& key)
{
    const QByteArray data = dataForKey(key);
    // Red instead of nothing here means that a caller's value_or() default applies to undecodable
    // data, not to a missing entry.
    if (data.isEmpty())
        return Color::redColor();
    return platform::ColorArchiving::colorWithArchivedData(data);
}
