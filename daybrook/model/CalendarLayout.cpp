#include "daybrook/model/CalendarLayout.h"

#include "platform/core/UserDefaults.h"

#include <algorithm>

namespace {

QVariantMap entry(int rows, int cols, std::optional<bool> alignWeekday = std::nullopt)
{
    QVariantMap values{{QStringLiteral("Rows"), rows}, {QStringLiteral("Cols"), cols}};
    if (alignWeekday)
        values.insert(QStringLiteral("AlignWeekday"), *alignWeekday);
    return values;
}

QVariantMap theme(const QVariantMap& vertical, const QVariantMap& horizontal)
{
    return {{QStringLiteral("Vertical"), vertical}, {QStringLiteral("Horizontal"), horizontal}};
}

} // namespace

CalendarLayout::CalendarLayout(const QVariantMap& dictionary, const QString& theme, const QString& orientationType)
    : m_theme(theme), m_orientationType(orientationType), m_dictionary(dictionary)
{
}

const QVariantMap& CalendarLayout::defaultValues()
{
    static const QVariantMap values{
        {QStringLiteral("Day"), theme(entry(1, 1), entry(1, 1))},
        {QStringLiteral("Week"), theme(entry(1, 7), entry(7, 1))},
        {QStringLiteral("Month"), theme(entry(6, 7, false), entry(7, 6, false))},
        {QStringLiteral("Year"), theme(entry(3, 4), entry(4, 3))},
        {QStringLiteral("List"), theme(entry(1, 2), entry(1, 2))},
    };
    return values;
}

std::optional<QVariantMap> CalendarLayout::entryIn(const QVariantMap& dictionary, const QString& theme) const
{
    const QVariant value = dictionary.value(theme).toMap().value(
        isHorizontal() ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"));
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

std::optional<QVariantMap> CalendarLayout::layoutDictionaryForTheme(const QString& theme) const
{
    if (auto own = entryIn(m_dictionary, theme))
        return own;
    const QVariantMap user{{theme, platform::UserDefaults::standard().objectForKey(theme)}};
    if (auto stored = entryIn(user, theme))
        return stored;
    return entryIn(defaultValues(), theme);
}

std::optional<QVariantMap> CalendarLayout::defaultLayoutDictionaryForTheme(const QString& theme) const
{
    if (auto builtIn = entryIn(defaultValues(), theme))
        return builtIn;
    return entryIn(m_dictionary, theme);
}

int CalendarLayout::defaultCountForTheme(const QString& theme, const QString& key) const
{
    const auto defaults = defaultLayoutDictionaryForTheme(theme);
    return defaults ? defaults->value(key).toInt() : 0;
}

int CalendarLayout::countForTheme(const QString& theme, const QString& userKey, const QString& defaultKey) const
{
    // More than a year of day cells on one page is a damaged setting.
    constexpr qlonglong MaxCount = 366;
    const auto settings = layoutDictionaryForTheme(theme);
    const qlonglong chosen = settings ? settings->value(userKey).toLongLong() : 0;
    if (chosen != 0)
        return int(std::clamp<qlonglong>(chosen, 1, MaxCount));
    return std::max(1, defaultCountForTheme(theme, defaultKey));
}

int CalendarLayout::colsForTheme(const QString& theme) const
{
    return countForTheme(theme, QStringLiteral("UseCols"), QStringLiteral("Cols"));
}

int CalendarLayout::rowsForTheme(const QString& theme) const
{
    return countForTheme(theme, QStringLiteral("UseRows"), QStringLiteral("Rows"));
}

int CalendarLayout::defaultColsForTheme(const QString& theme) const
{
    return defaultCountForTheme(theme, QStringLiteral("Cols"));
}

int CalendarLayout::defaultRowsForTheme(const QString& theme) const
{
    return defaultCountForTheme(theme, QStringLiteral("Rows"));
}

bool CalendarLayout::alignWeekday() const
{
    const auto settings = layoutDictionary();
    return settings && settings->value(QStringLiteral("AlignWeekday")).toBool();
}
