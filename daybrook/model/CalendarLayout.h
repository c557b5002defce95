#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The layout of one calendar window: the theme it shows ("Day", "Week",
// "Month", "Year" or "List"), its orientation ("Vertical" or "Horizontal")
// and the window's own settings, kept per theme and orientation:
//   { "Week": { "Vertical": { "UseCols": 5, ... }, "Horizontal": {...} }, ... }
// A setting the window does not hold comes from the user default of the
// theme's name (where the user or the application may keep a whole theme
// dictionary), then from the built-in table of theme defaults.
//
// This is the part the calendar model reads to work out the days a page
// shows; the views add the rest.
class CalendarLayout : public platform::Object {
public:
    // No theme, vertical, no settings of its own.
    CalendarLayout() = default;
    CalendarLayout(const QVariantMap& dictionary, const QString& theme, const QString& orientationType);

    QString className() const override { return QStringLiteral("CalendarLayout"); }

    const QString& layoutTheme() const { return m_theme; }
    void setLayoutTheme(const QString& theme) { m_theme = theme; }
    // "Horizontal" makes the layout horizontal; any other text vertical.
    const QString& orientationType() const { return m_orientationType; }
    void setOrientationType(const QString& type) { m_orientationType = type; }
    bool isHorizontal() const { return m_orientationType == QLatin1String("Horizontal"); }

    const QVariantMap& dictionary() const { return m_dictionary; }
    void setDictionary(const QVariantMap& dictionary) { m_dictionary = dictionary; }

    // The built-in settings of every theme and orientation ("Rows", "Cols",
    // "AlignWeekday", ...), made once.
    static const QVariantMap& defaultValues();

    // The settings of the theme in the layout's orientation: the window's
    // own, else the user default of the theme's name, else the built-in
    // ones; nothing when none has the theme.
    std::optional<QVariantMap> layoutDictionaryForTheme(const QString& theme) const;
    std::optional<QVariantMap> layoutDictionary() const { return layoutDictionaryForTheme(m_theme); }
    // The built-in settings of the theme in the layout's orientation (the
    // window's own for a theme the table lacks).
    std::optional<QVariantMap> defaultLayoutDictionaryForTheme(const QString& theme) const;

    // The theme's "UseCols" / "UseRows" when not 0, else its default "Cols" /
    // "Rows"; from 1 to 366. The defaults are 0 for a theme nobody knows.
    int colsForTheme(const QString& theme) const;
    int rowsForTheme(const QString& theme) const;
    int defaultColsForTheme(const QString& theme) const;
    int defaultRowsForTheme(const QString& theme) const;
    int cols() const { return colsForTheme(m_theme); }
    int rows() const { return rowsForTheme(m_theme); }

    // Month grids start each row on the first weekday: "AlignWeekday" of the
    // layout's theme, false when absent.
    bool alignWeekday() const;

private:
    std::optional<QVariantMap> entryIn(const QVariantMap& dictionary, const QString& theme) const;
    int defaultCountForTheme(const QString& theme, const QString& key) const;
    int countForTheme(const QString& theme, const QString& userKey, const QString& defaultKey) const;

    QString m_theme;
    QString m_orientationType;
    QVariantMap m_dictionary;
};
