#pragma once

#include "daybrook/model/CalendarOrientation.h"
#include "platform/core/Object.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// How one calendar window shows one page theme ("Day", "Week", "Month",
// "Year", "List", or a theme of the window's own such as printing's
// "MiniCal") in one orientation: rows and columns of day cells, the cell
// size and margins, the class of a cell's view, whether cells may collapse,
// and the display options of the items.
//
// Settings come from three layers:
//   1. the built-in table (defaultValues), registered as the registered user
//      defaults when the class is first used, so that the user default of a
//      theme's name answers its theme dictionary unless the user set one;
//   2. the layout's own dictionary: what was changed for this window, stored
//      per document in the persistent domain "com.norwent.daybrook.Layout":
//        { "Week": { "Vertical": { "UseCols": 5, ... }, "Horizontal": {...} },
//          "Layout": "Week", "ShowDrawer": true, ... }
//   3. the application's user defaults, the last fallback of display options.
//
// Keys of an orientation entry that only the built-in table holds
// (internalKeys: cell sizes, margins, the cell class, the change and
// collapse permissions) are never stored in or read from the own dictionary.
//
// The orientation type ("Vertical", "Horizontal") is what the layout was
// made with; orientation is the current orientation, which every lookup
// reads. Main thread only.
class CalendarLayout : public platform::Object, public CalendarOrientationProtocol {
public:
    // The persistent domain of the windows' stored layouts.
    static inline const QString LayoutDomain = QStringLiteral("com.norwent.daybrook.Layout");

    // No theme, no orientation type, vertical, no own dictionary, 1 row and column.
    CalendarLayout();
    // With the dictionary as its own (an empty one for nothing), the theme and
    // the orientation type.
    CalendarLayout(const std::optional<QVariantMap>& dictionary, const QString& theme, const QString& orientationType);

    QString className() const override { return QStringLiteral("CalendarLayout"); }
    // The description of the theme's entry in the current orientation.
    QString description() const override;

    // ---- Class operations
    // The built-in table, made once.
    static const QVariantMap& defaultValues();
    // Registers the built-in table with the registered user defaults; done
    // once, before the first layout is made.
    static void registerDefaults();
    static std::shared_ptr<CalendarLayout> layoutWithDictionary(const std::optional<QVariantMap>& dictionary,
                                                                const QString& theme, const QString& orientationType);
    static std::shared_ptr<CalendarLayout> layoutForTheme(const QString& theme, const QString& orientationType);
    // The user default "<theme>Orientation", "Vertical" when missing or empty.
    static QString defaultOrientationForTheme(const QString& theme);
    // The stored entry of a document's layout key, or nothing.
    static std::optional<QVariantMap> layoutDictionaryForKey(const QString& key);
    static const QStringList& internalKeys();
    static bool isInternalKey(const QString& key);
    // A layout with a copy of the own dictionary, the theme and the
    // orientation type, its orientation derived again from the type; it is
    // independent of the given one (printing changes such copies).
    static std::shared_ptr<CalendarLayout> mutableCalendarLayout(const CalendarLayout& layout);
    // DocumentLayoutExtensions: the stored layout of the document's layout
    // key, else a new one of the theme and orientation type; never nothing.
    static std::shared_ptr<CalendarLayout> layoutForKey(const QString& key, const QString& theme,
                                                        const QString& orientationType);
    // The stored entry's [theme][orientation type]["WindowFrame"] when not
    // empty, else the user default "NSWindow Frame <theme>"; nothing when
    // neither has one.
    static QString windowFrameStringForKey(const QString& key, const QString& theme, const QString& orientationType);
    // The rectangle of that frame text: its first four numbers (origin x and
    // y, width, height), so the saved-frame form and the brace form both
    // serve; the zero rectangle without a frame.
    static QRectF windowFrameRectForKey(const QString& key, const QString& theme, const QString& orientationType);
    // The rectangle of a frame text, as above.
    static QRectF rectFromFrameString(const QString& text);

    // A new layout with the same theme, orientation type, orientation, own
    // dictionary and counts.
    std::shared_ptr<CalendarLayout> copy() const;

    // ---- Theme and orientation
    const QString& layoutTheme() const { return m_theme; }
    void setLayoutTheme(const QString& theme) { m_theme = theme; }
    const QString& orientationType() const { return m_orientationType; }
    // Stores the type; "Horizontal" makes the layout horizontal, anything
    // else vertical.
    void setOrientationType(const QString& type);
    CalendarOrientation orientation() const override { return m_orientation; }
    // Stores it; nothing else happens.
    void setOrientation(CalendarOrientation orientation) override { m_orientation = orientation; }
    // The theme followed by the orientation type ("WeekVertical").
    QString layoutKey() const { return m_theme + m_orientationType; }

    // ---- The own dictionary
    bool hasDictionary() const { return m_dictionary.has_value(); }
    QVariantMap dictionary() const { return m_dictionary.value_or(QVariantMap()); }
    void setDictionary(const QVariantMap& dictionary) { m_dictionary = dictionary; }
    // The stored form: the own dictionary with only the "Vertical" entry of
    // each theme while vertical, and the internal keys removed from each
    // "Vertical" entry.
    QVariantMap userDictionary() const;

    // ---- Entries: the settings of a theme in the current orientation
    // dictionary[theme][orientation] (the built-in table for nothing), else
    // the own dictionary's, else the user default of the theme's name.
    std::optional<QVariantMap> layoutFromDictionary(const std::optional<QVariantMap>& dictionary,
                                                    const QString& theme) const;
    // The window's entry, falling back to the theme's user default.
    std::optional<QVariantMap> layoutDictionaryForTheme(const QString& theme) const
    {
        return layoutFromDictionary(m_dictionary, theme);
    }
    std::optional<QVariantMap> layoutDictionary() const { return layoutDictionaryForTheme(m_theme); }
    // The built-in entry (the own dictionary's for a theme the table lacks).
    std::optional<QVariantMap> defaultLayoutDictionaryForTheme(const QString& theme) const
    {
        return layoutFromDictionary(std::nullopt, theme);
    }
    std::optional<QVariantMap> defaultLayoutDictionary() const { return defaultLayoutDictionaryForTheme(m_theme); }

    // ---- Values of the theme and orientation
    // An internal key from the built-in entry only; any other from the
    // window's entry, else the built-in entry, else the user default of the key.
    QVariant layoutValueForKey(const QString& key) const;
    // Stores the value (nothing removes it) in the window's entry; the first
    // change of a theme copies the theme's user-default dictionary into the
    // own dictionary (a vertical layout keeping only its "Vertical" entry).
    // Internal keys are removed instead of stored.
    void setLayoutValue(const QVariant& value, const QString& key);
    // Top-level values of the own dictionary ("Layout", "ShowDrawer",
    // "UseDurationTheme"), falling back to the built-in entry.
    QVariant dictionaryValueForKey(const QString& key) const;
    void setDictionaryValue(const QVariant& value, const QString& key);

    QString windowFrameString() const;
    void setWindowFrameString(const QString& frame);

    // ---- Geometry
    int cellWidth() const;
    int cellHeight() const;
    int width() const { return cellWidth() * cols(); }
    int height() const { return cellHeight() * rows(); }
    QVariantMap margins() const;
    // The leading whole number of the margin's text ("0.5" reads 0).
    int topMargin() const { return margin(QStringLiteral("Top")); }
    int bottomMargin() const { return margin(QStringLiteral("Bottom")); }
    int leftMargin() const { return margin(QStringLiteral("Left")); }
    int rightMargin() const { return margin(QStringLiteral("Right")); }
    // The name of the class of a cell's view ("DayView", "DayMonthView",
    // "MonthCalendarView", "DyEventListView"); the views find the class by it.
    QString calendarClassName() const;

    // ---- Rows and columns
    // The theme's "UseCols" / "UseRows" when not 0, else its default "Cols" /
    // "Rows"; from 1 to 366. The defaults are 0 for a theme nobody knows.
    int colsForTheme(const QString& theme) const;
    int rowsForTheme(const QString& theme) const;
    int defaultColsForTheme(const QString& theme) const;
    int defaultRowsForTheme(const QString& theme) const;
    int cols() const { return colsForTheme(m_theme); }
    int rows() const { return rowsForTheme(m_theme); }
    int defaultCols() const { return defaultColsForTheme(m_theme); }
    int defaultRows() const { return defaultRowsForTheme(m_theme); }
    // Below 1 stores 1, as "UseCols" / "UseRows".
    void setCols(int cols);
    void setRows(int rows);
    // Back to the theme's default counts.
    void resetLayout();
    // The counts differ from the window's entry's "Cols" / "Rows".
    bool isLayoutChanged() const;
    bool canChangeCols() const;
    bool canChangeRows() const;
    bool canChangeLayout() const { return canChangeCols() || canChangeRows(); }

    // ---- Collapse rules and display flags
    // Only the vertical month with collapsing views.
    bool canCollapseRows() const;
    // Day columns may collapse: the week and a day page of several columns
    // in vertical orientation always may, a day page of one column never;
    // else the built-in entry decides. Writes the theme into the own
    // dictionary when it corrects the setting.
    bool canCollapseViews();
    void setCanCollapseViews(bool flag);
    // Converts the older "AutoCollapsEmptyViews" YES into "AutoCollapseViews".
    bool autoCollapseViews();
    void setAutoCollapseViews(bool flag);
    // Month grids start each row on the first weekday.
    bool alignWeekday() const;
    // "display-time", YES when absent.
    bool showTime() const;
    void setShowTime(bool flag);
    // "display-note" / "display-location", else the user default of the key.
    bool showNotes() const;
    void setShowNotes(bool flag);
    bool showLocation() const;
    void setShowLocation(bool flag);
    bool showCalendarNavigator() const;
    void setShowCalendarNavigator(bool flag);

private:
    // The theme's entry for the current orientation in one dictionary.
    std::optional<QVariantMap> entryIn(const QVariantMap& dictionary, const QString& theme) const;
    QString orientationKey() const;
    QVariant builtInValue(const QString& key) const;
    bool flagValue(const QString& key, bool fallback) const;
    int margin(const QString& key) const;
    int defaultCountForTheme(const QString& theme, const QString& key) const;
    int countForTheme(const QString& theme, const QString& userKey, const QString& defaultKey) const;

    QString m_theme;
    QString m_orientationType;
    CalendarOrientation m_orientation = VerticalOrientation;
    std::optional<QVariantMap> m_dictionary;
    int m_rows = 1;
    int m_cols = 1;
};

using CalendarLayoutRef = std::shared_ptr<CalendarLayout>;
