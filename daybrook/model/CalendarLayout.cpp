/*
 * Answers how a calendar view is laid out for a theme in one orientation: rows and columns, cell
 * sizes, margins, collapse rules and display flags. The values sit in nested maps, theme first,
 * then orientation, then key, and come from the layout's own dictionary, the built-in table or the
 * user defaults. Internal keys are read through builtInValue, the others mostly through
 * layoutDictionary. Changes pass through setLayoutValue, which takes a whole theme entry into the
 * own dictionary and alters one value in it. The built-in table has to be registered before the
 * user defaults are consulted, which is why registerDefaults is called in so many places.
 */
#include "daybrook/model/CalendarLayout.h"

#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Both texts are map keys in stored layouts as well as orientation values, so changing one would
// make the entries stored under it impossible to find.
const QString Vertical = QStringLiteral("Vertical");
const QString Horizontal = QStringLiteral("Horizontal");

// One row of the built-in table; optional flags are left out when absent.
struct Entry {
    // The rows in defaultValues are filled by position, so reordering or inserting a field here
    // means changing every row there.
    bool changeCols;
    bool changeRows;
    int rows;
    int cols;
    int cellWidth;
    int cellHeight;
    std::optional<bool> canCollapseViews;
    std::optional<bool> canCollapseRows;
    std::optional<bool> autoCollapseViews;
    std::optional<bool> alignWeekday;
    const char* calendarClass;
    // Top, Bottom, Left, Right as stored; nothing for no margins.
    const char* margins[4];
};

QVariantMap entry(const Entry& e)
{
    QVariantMap values{
        {QStringLiteral("ChangeCols"), e.changeCols},     {QStringLiteral("ChangeRows"), e.changeRows},
        {QStringLiteral("Rows"), e.rows},                 {QStringLiteral("Cols"), e.cols},
        {QStringLiteral("CellWidth"), e.cellWidth},       {QStringLiteral("CellHeight"), e.cellHeight},
        {QStringLiteral("CalendarClass"), QString::fromLatin1(e.calendarClass)},
    };
    const std::pair<const char*, std::optional<bool>> flags[] = {{"CanCollapseViews", e.canCollapseViews},
                                                                 {"CanCollapseRows", e.canCollapseRows},
                                                                 {"AutoCollapseViews", e.autoCollapseViews},
                                                                 {"AlignWeekday", e.alignWeekday}};
    // An unset flag leaves its key out of the map, which a reader can tell from a stored false.
    for (const auto& [key, flag] : flags)
        if (flag)
            values.insert(QString::fromLatin1(key), *flag);
    // A row with {} for its margins has null pointers in all four places, so testing the first is
    // enough. Such an entry gets no "Margins" key.
    if (e.margins[0]) {
        const char* names[] = {"Top", "Bottom", "Left", "Right"};
        QVariantMap margins;
        for (int i = 0; i < 4; ++i)
            margins.insert(QString::fromLatin1(names[i]), QString::fromLatin1(e.margins[i]));
        values.insert(QStringLiteral("Margins"), margins);
    }
    return values;
}

QVariantMap theme(const Entry& vertical, const Entry& horizontal)
{
    return {{Vertical, entry(vertical)}, {Horizontal, entry(horizontal)}};
}

// The value of a nested key, nothing when a level is missing.
QVariant valueIn(const QVariantMap& dictionary, std::initializer_list<QString> path)
{
    // A map is needed only to go one level down. The last value may be of any type, and is invalid
    // when its key is missing.
    QVariant value = dictionary;
    for (const QString& key : path) {
        if (value.typeId() != QMetaType::QVariantMap)
            return QVariant();
        value = value.toMap().value(key);
    }
    return value;
}

// The leading whole number of a margin's text, as C's atoi reads it.
int leadingNumber(const QVariant& value)
{
    // "12" gives 12, and "0.5" gives 0 because reading stops at the point. Text that does not
    // begin with a number gives 0 as well, and so does a missing margin.
    const QString text = value.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return text.left(end).toInt();
}

// The margins' keys, in the order the entries keep them.
const QString& marginName(int i)
{
    // Valid for i from 0 to 3, the range used by the loops over the margins.
    static const QString names[] = {QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Left"),
                                    QStringLiteral("Right")};
    return names[i];
}

// The built-in table's entry of a theme in one orientation, with its margins
// read. The table never changes, so its entries are read out once: the views
// ask for margins and flags item by item.
struct BuiltInEntry {
    QString theme;
    QString orientation;
    QVariantMap entry;
    int margins[4];
};

// The entry, nothing where the table has none.
const BuiltInEntry* builtInEntry(const QString& theme, const QString& orientation)
{
    // Callers get pointers into this list. It is complete before the first one is handed out and
    // does not change afterwards, so they stay valid.
    static const std::vector<BuiltInEntry> entries = [] {
        std::vector<BuiltInEntry> list;
        const QVariantMap& table = CalendarLayout::defaultValues();
        for (auto it = table.begin(); it != table.end(); ++it) {
            // The table also holds window frames and orientations as plain strings next to the
            // themes; those are no layout entries.
            if (it.value().typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap orientations = it.value().toMap();
            for (auto o = orientations.begin(); o != orientations.end(); ++o) {
                if (o.value().typeId() != QMetaType::QVariantMap)
                    continue;
                BuiltInEntry each{it.key(), o.key(), o.value().toMap(), {}};
                const QVariantMap margins = each.entry.value(QStringLiteral("Margins")).toMap();
                for (int i = 0; i < 4; ++i)
                    each.margins[i] = leadingNumber(margins.value(marginName(i)));
                list.push_back(each);
            }
        }
        return list;
    }();
    for (const BuiltInEntry& each : entries)
        if (each.theme == theme && each.orientation == orientation)
            return &each;
    return nullptr;
}

QString frameKey(const QString& theme)
{
    // Must give the same keys as the frames in defaultValues: "Day" becomes "NSWindow Frame Day".
    return QStringLiteral("NSWindow Frame %1").arg(theme);
}

} // namespace

CalendarLayout::CalendarLayout()
{
    registerDefaults();
}

CalendarLayout::CalendarLayout(const std::optional<QVariantMap>& dictionary, const QString& theme,
                               const QString& orientationType)
    : CalendarLayout()
{
    // The delegated constructor has registered the defaults by now. A missing dictionary is passed
    // on as an empty one, so the two cases behave alike from here on.
    setLayoutTheme(theme);
    setOrientationType(orientationType);
    setDictionary(dictionary.value_or(QVariantMap()));
}

QString CalendarLayout::description() const
{
    const auto entry = layoutDictionary();
    if (!entry)
        return QStringLiteral("(null)");
    QStringList pairs;
    for (auto it = entry->begin(); it != entry->end(); ++it)
        pairs << QStringLiteral("%1 = %2").arg(it.key(), it.value().toString());
    return QStringLiteral("{%1}").arg(pairs.join(QStringLiteral("; ")));
}

// ---- Class operations

const QVariantMap& CalendarLayout::defaultValues()
{
    static const QVariantMap values = [] {
        // Each row reads in the order of Entry's fields. Week in vertical orientation lets columns
        // and rows change, has 1 row of 7 columns with cells 60 wide and 200 high, sets
        // CanCollapseViews and AutoCollapseViews, leaves the other two flags out, and has margins
        // of 12 at top and bottom and 1 at the sides. Its horizontal row turns the page round: 7
        // rows of 1 column.
        QVariantMap table{
            {QStringLiteral("Day"),
             theme({true, true, 1, 1, 60, 200, {}, {}, {}, {}, "DayView", {"12", "12", "10", "10"}},
                   {false, false, 1, 1, 200, 40, {}, {}, {}, {}, "DayView", {"1", "1", "10", "10"}})},
            {QStringLiteral("Week"),
             theme({true, true, 1, 7, 60, 200, true, {}, true, {}, "DayView", {"12", "12", "1", "1"}},
                   {false, false, 7, 1, 200, 40, {}, {}, {}, {}, "DayView", {"1", "1", "16", "20"}})},
            {QStringLiteral("Month"),
             theme({false, false, 6, 7, 60, 65, true, true, false, false, "DayMonthView", {"0.5", "1", "1", "1"}},
                   {false, false, 7, 6, 60, 65, {}, {}, {}, false, "DayMonthView", {"1", "2", "2", "2"}})},
            {QStringLiteral("Year"),
             theme({true, true, 3, 4, 100, 100, {}, {}, {}, {}, "MonthCalendarView", {}},
                   {true, true, 4, 3, 100, 100, {}, {}, {}, {}, "MonthCalendarView", {}})},
            {QStringLiteral("List"),
             theme({true, true, 1, 2, 200, 100, {}, {}, {}, {}, "DyEventListView", {}},
                   {true, true, 1, 2, 200, 100, {}, {}, {}, {}, "DyEventListView", {}})},
            {QStringLiteral("NSWindow Frame Day"), QStringLiteral("20 433 399 565 0 0 1280 1002 ")},
            {QStringLiteral("NSWindow Frame Week"), QStringLiteral("20 392 686 606 0 0 1280 1002 ")},
            {QStringLiteral("NSWindow Frame Month"), QStringLiteral("20 310 749 688 0 0 1280 1002 ")},
            {QStringLiteral("NSWindow Frame Year"), QStringLiteral("20 417 636 583 0 0 1280 1002 ")},
        };
        // Four themes start out vertical by an entry of their own. "List" gets none and relies on
        // the fallback in defaultOrientationForTheme.
        for (const char* name : {"Day", "Week", "Month", "Year"})
            table.insert(QStringLiteral("%1Orientation").arg(QString::fromLatin1(name)), Vertical);
        return table;
    }();
    return values;
}

void CalendarLayout::registerDefaults()
{
    // Constructors and readers call this freely; the flag makes the registration happen once per
    // process, even when several threads arrive together.
    static std::once_flag once;
    std::call_once(once, [] { platform::UserDefaults::standard().registerDefaults(defaultValues()); });
}

std::shared_ptr<CalendarLayout> CalendarLayout::layoutWithDictionary(const std::optional<QVariantMap>& dictionary,
                                                                     const QString& theme,
                                                                     const QString& orientationType)
{
    return std::make_shared<CalendarLayout>(dictionary, theme, orientationType);
}

std::shared_ptr<CalendarLayout> CalendarLayout::layoutForTheme(const QString& theme, const QString& orientationType)
{
    return layoutWithDictionary(QVariantMap(), theme, orientationType);
}

QString CalendarLayout::defaultOrientationForTheme(const QString& theme)
{
    registerDefaults();
    // For "Week" the key is "WeekOrientation". An empty answer, as for a theme that has no such
    // default, means vertical.
    const QString type = platform::UserDefaults::standard().stringForKey(theme + QStringLiteral("Orientation"));
    return type.isEmpty() ? Vertical : type;
}

std::optional<QVariantMap> CalendarLayout::layoutDictionaryForKey(const QString& key)
{
    // A missing entry and one that is not a map look the same to the callers: both give nullopt
    // and send them to their defaults.
    const QVariant entry = platform::UserDefaults::standard().persistentDomainForName(LayoutDomain).value(key);
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

const QStringList& CalendarLayout::internalKeys()
{
    // Values the user cannot change. Reads of these keys go to the built-in table, setLayoutValue
    // removes them instead of storing them, and userDictionary strips them from vertical entries.
    // "Rows" and "Cols" are not listed, so they stay in a stored entry, where isLayoutChanged
    // compares against them.
    static const QStringList keys{QStringLiteral("ChangeCols"),      QStringLiteral("ChangeRows"),
                                  QStringLiteral("CellWidth"),       QStringLiteral("CellHeight"),
                                  QStringLiteral("Margins"),         QStringLiteral("CalendarClass"),
                                  QStringLiteral("CanCollapseViews"), QStringLiteral("CanCollapseRows")};
    return keys;
}

bool CalendarLayout::isInternalKey(const QString& key)
{
    return internalKeys().contains(key);
}

std::shared_ptr<CalendarLayout> CalendarLayout::mutableCalendarLayout(const CalendarLayout& layout)
{
    // Carries over the dictionary, theme and orientation only. copy() also takes m_rows and m_cols
    // along.
    return layoutWithDictionary(layout.dictionary(), layout.layoutTheme(), layout.orientationType());
}

std::shared_ptr<CalendarLayout> CalendarLayout::layoutForKey(const QString& key, const QString& theme,
                                                             const QString& orientationType)
{
    if (const auto stored = layoutDictionaryForKey(key))
        return layoutWithDictionary(*stored, theme, orientationType);
    return layoutForTheme(theme, orientationType);
}

QString CalendarLayout::windowFrameStringForKey(const QString& key, const QString& theme,
                                                const QString& orientationType)
{
    if (const auto stored = layoutDictionaryForKey(key)) {
        // The frame lies inside the stored layout under theme and orientation. An empty text
        // counts as no frame, and the theme's default frame is used instead, which does not depend
        // on the orientation.
        const QString frame = valueIn(*stored, {theme, orientationType, QStringLiteral("WindowFrame")}).toString();
        if (!frame.isEmpty())
            return frame;
    }
    registerDefaults();
    return platform::UserDefaults::standard().stringForKey(frameKey(theme));
}

QRectF CalendarLayout::windowFrameRectForKey(const QString& key, const QString& theme, const QString& orientationType)
{
    return rectFromFrameString(windowFrameStringForKey(key, theme, orientationType));
}

QRectF CalendarLayout::rectFromFrameString(const QString& text)
{
    // The four numbers are x, y, width and height in that order. The default Day frame "20 433 399
    // 565 0 0 1280 1002 " gives 20, 433, 399 and 565; the numbers after them are not used.
    const auto v = platform::numbersInText(text, 4);
    return QRectF(v[0], v[1], v[2], v[3]);
}

std::shared_ptr<CalendarLayout> CalendarLayout::copy() const
{
    auto layout = std::make_shared<CalendarLayout>();
    layout->m_theme = m_theme;
    layout->m_orientationType = m_orientationType;
    layout->m_orientation = m_orientation;
    layout->m_dictionary = m_dictionary;
    layout->m_rows = m_rows;
    layout->m_cols = m_cols;
    return layout;
}

// ---- Theme, orientation and the own dictionary

void CalendarLayout::setOrientationType(const QString& type)
{
    // Any text other than "Horizontal", an empty one included, makes the layout vertical. The text
    // itself is kept as given, so lookups use orientationKey(), which yields one of the two known
    // keys.
    m_orientationType = type;
    m_orientation = type == Horizontal ? HorizontalOrientation : VerticalOrientation;
}

QString CalendarLayout::orientationKey() const
{
    return isHorizontal() ? Horizontal : Vertical;
}

QVariantMap CalendarLayout::userDictionary() const
{
    // Works on a copy, so the layout keeps its full entries while the result loses what the
    // built-in table supplies anyway.
    QVariantMap stored = dictionary();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap themeEntries = it.value().toMap();
        // A vertical layout gives out no horizontal entries, the same rule that setLayoutValue
        // follows when it writes.
        if (isVertical())
            themeEntries.remove(Horizontal);
        if (themeEntries.contains(Vertical)) {
            QVariantMap vertical = themeEntries.value(Vertical).toMap();
            for (const QString& key : internalKeys())
                vertical.remove(key);
            themeEntries.insert(Vertical, vertical);
        }
        // Assigning through the iterator replaces the value in place and leaves the key alone, so
        // the loop can go on.
        it.value() = themeEntries;
    }
    return stored;
}

// ---- Entries and values

std::optional<QVariantMap> CalendarLayout::entryIn(const QVariantMap& dictionary, const QString& theme) const
{
    // The orientation is that of this layout, so a theme stored only for the other orientation
    // counts as missing.
    const QVariant value = valueIn(dictionary, {theme, orientationKey()});
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

std::optional<QVariantMap> CalendarLayout::layoutFromDictionary(const std::optional<QVariantMap>& dictionary,
                                                                const QString& theme) const
{
    // No dictionary at all asks for the built-in table, and the prepared entries answer that
    // without walking the maps. A dictionary that is present but empty skips this step.
    if (!dictionary)
        if (const BuiltInEntry* builtIn = builtInEntry(theme, orientationKey()))
            return builtIn->entry;
    if (auto found = entryIn(dictionary.value_or(defaultValues()), theme))
        return found;
    // If the given dictionary lacks the entry, the layout's own is tried and then the user
    // defaults. The first entry found is returned whole; entries from different sources are not
    // merged.
    if (auto own = entryIn(this->dictionary(), theme))
        return own;
    registerDefaults();
    // The user default holds just the theme's orientations. Wrapping it under the theme name gives
    // it the nesting that entryIn expects.
    return entryIn({{theme, platform::UserDefaults::standard().objectForKey(theme)}}, theme);
}

QVariant CalendarLayout::builtInValue(const QString& key) const
{
    // Once the table has an entry its answer is final: a key missing there gives an invalid value,
    // and no other source is asked.
    if (const BuiltInEntry* builtIn = builtInEntry(m_theme, orientationKey()))
        return builtIn->entry.value(key);
    const auto builtIn = defaultLayoutDictionary();
    return builtIn ? builtIn->value(key) : QVariant();
}

QVariant CalendarLayout::layoutValueForKey(const QString& key) const
{
    // Internal keys stop here, so a value stored for one of them in an older dictionary or a user
    // default has no effect.
    if (isInternalKey(key))
        return builtInValue(key);
    const auto entry = layoutDictionary();
    // Testing for the key and not for its value lets a stored false or 0 win over the built-in
    // value.
    if (entry && entry->contains(key))
        return entry->value(key);
    const QVariant builtIn = builtInValue(key);
    if (builtIn.isValid())
        return builtIn;
    // The last resort is a user default under the bare key, shared by all themes and orientations.
    return platform::UserDefaults::standard().objectForKey(key);
}

void CalendarLayout::setLayoutValue(const QVariant& value, const QString& key)
{
    registerDefaults();
    const QVariant userTheme = platform::UserDefaults::standard().objectForKey(m_theme);
    QVariant themeValue = dictionary().value(m_theme);
    // The own entry comes first, so earlier changes are kept. Only a theme not yet in the own
    // dictionary starts from the user default.
    if (themeValue.typeId() != QMetaType::QVariantMap)
        themeValue = userTheme;
    // With no entry in either place there is nothing to build on, and the value is not stored.
    if (themeValue.typeId() != QMetaType::QVariantMap)
        return;
    QVariantMap themeEntries = themeValue.toMap();
    if (isVertical())
        themeEntries.remove(Horizontal);
    // An orientation the theme has no entry for yet (a layout stored while
    // vertical and turned horizontal) starts from the user default's entry,
    // which reading fell back on until now.
    const QString orientation = orientationKey();
    QVariant current = themeEntries.value(orientation);
    if (current.typeId() != QMetaType::QVariantMap)
        current = valueIn({{m_theme, userTheme}}, {m_theme, orientation});
    // Setting UseCols to 5 on a vertical Week layout with an empty dictionary and unchanged
    // defaults starts from the registered Week entry, drops its horizontal half, adds UseCols
    // beside Cols 7 and stores the result under "Week". From then on the own entry answers for the
    // theme.
    QVariantMap entry = current.toMap();
    // An invalid value is the way to remove a key. Internal keys take the same branch, so they are
    // taken out of the entry and not stored.
    if (value.isValid() && !isInternalKey(key))
        entry.insert(key, value);
    else
        entry.remove(key);
    themeEntries.insert(orientation, entry);
    setDictionaryValue(themeEntries, m_theme);
}

QVariant CalendarLayout::dictionaryValueForKey(const QString& key) const
{
    // Looks at the top level of the own dictionary, where themes are keys too, and not inside the
    // current theme's entry. The built-in fallback does look inside that entry.
    if (!isInternalKey(key) && m_dictionary && m_dictionary->contains(key))
        return m_dictionary->value(key);
    return builtInValue(key);
}

void CalendarLayout::setDictionaryValue(const QVariant& value, const QString& key)
{
    // An invalid value removes the key. Removing from a layout without a dictionary does nothing
    // and does not create one.
    if (!value.isValid()) {
        if (m_dictionary)
            m_dictionary->remove(key);
        return;
    }
    if (!m_dictionary)
        m_dictionary = QVariantMap();
    m_dictionary->insert(key, value);
}

QString CalendarLayout::windowFrameString() const
{
    const auto entry = layoutDictionary();
    return entry ? entry->value(QStringLiteral("WindowFrame")).toString() : QString();
}

void CalendarLayout::setWindowFrameString(const QString& frame)
{
    // A null string removes the frame. An empty string that is not null is stored, though
    // windowFrameStringForKey reads it as no frame.
    setLayoutValue(frame.isNull() ? QVariant() : QVariant(frame), QStringLiteral("WindowFrame"));
}

// ---- Geometry

int CalendarLayout::cellWidth() const
{
    return builtInValue(QStringLiteral("CellWidth")).toInt();
}

int CalendarLayout::cellHeight() const
{
    return builtInValue(QStringLiteral("CellHeight")).toInt();
}

QVariantMap CalendarLayout::margins() const
{
    return builtInValue(QStringLiteral("Margins")).toMap();
}

int CalendarLayout::margin(const QString& key) const
{
    // The prepared numbers spare parsing the text on each call. Themes without margins, such as
    // Year, have 0 in all four; an unknown name falls through and gives 0 as well.
    if (const BuiltInEntry* builtIn = builtInEntry(m_theme, orientationKey()))
        for (int i = 0; i < 4; ++i)
            if (key == marginName(i))
                return builtIn->margins[i];
    return leadingNumber(margins().value(key));
}

QString CalendarLayout::calendarClassName() const
{
    return builtInValue(QStringLiteral("CalendarClass")).toString();
}

// ---- Rows and columns

int CalendarLayout::defaultCountForTheme(const QString& theme, const QString& key) const
{
    const auto defaults = defaultLayoutDictionaryForTheme(theme);
    // Gives 0 for a theme without an entry. countForTheme raises that to 1, while
    // defaultColsForTheme and defaultRowsForTheme pass it on.
    return defaults ? defaults->value(key).toInt() : 0;
}

int CalendarLayout::countForTheme(const QString& theme, const QString& userKey, const QString& defaultKey) const
{
    // More than a year of day cells on one page is a damaged setting.
    constexpr qlonglong MaxCount = 366;
    const auto settings = layoutDictionaryForTheme(theme);
    // Read as a 64-bit number so that a huge setting is clamped before it is narrowed to int. 0
    // stands for no choice, which covers missing and unreadable values. A choice of 1000 becomes
    // 366 and -2 becomes 1; with no choice a vertical Week gets its 7 columns.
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

void CalendarLayout::setCols(int cols)
{
    // Only the lower limit is applied here; the upper one comes when countForTheme reads the
    // stored value back.
    m_cols = std::max(1, cols);
    setLayoutValue(m_cols, QStringLiteral("UseCols"));
}

void CalendarLayout::setRows(int rows)
{
    m_rows = std::max(1, rows);
    setLayoutValue(m_rows, QStringLiteral("UseRows"));
}

void CalendarLayout::resetLayout()
{
    // Removing the user's counts lets countForTheme fall back to "Cols" and "Rows". Other settings
    // in the entry stay.
    setLayoutValue(QVariant(), QStringLiteral("UseCols"));
    setLayoutValue(QVariant(), QStringLiteral("UseRows"));
}

bool CalendarLayout::isLayoutChanged() const
{
    // The counts in use are held against "Cols" and "Rows" of the same entry: a vertical Week with
    // UseCols 5 beside Cols 7 counts as changed. Choosing 7 again makes it unchanged, even though
    // UseCols is still stored.
    const auto entry = layoutDictionary().value_or(QVariantMap());
    const int c = cols();
    const int r = rows();
    return (c > 0 && c != entry.value(QStringLiteral("Cols")).toInt())
        || (r > 0 && r != entry.value(QStringLiteral("Rows")).toInt());
}

bool CalendarLayout::canChangeCols() const
{
    const QVariant flag = builtInValue(QStringLiteral("ChangeCols"));
    // Without a flag the answer is yes, so only an explicit false locks the count.
    return !flag.isValid() || flag.toBool();
}

bool CalendarLayout::canChangeRows() const
{
    const QVariant flag = builtInValue(QStringLiteral("ChangeRows"));
    return !flag.isValid() || flag.toBool();
}

// ---- Collapse rules and display flags

bool CalendarLayout::canCollapseRows() const
{
    return m_theme == QLatin1String("Month") && isVertical()
        && builtInValue(QStringLiteral("CanCollapseViews")).toBool();
}

bool CalendarLayout::canCollapseViews()
{
    const bool builtIn = builtInValue(QStringLiteral("CanCollapseViews")).toBool();
    // A vertical Day page with several columns is treated like a week: with 3 columns the answer
    // is true, although the table gives Day no such flag.
    const bool dayOfSeveralCols = m_theme == QLatin1String("Day") && cols() > 1;
    if ((m_theme == QLatin1String("Week") || dayOfSeveralCols) && isVertical() && !builtIn) {
        setCanCollapseViews(true);
        return true;
    }
    if (m_theme == QLatin1String("Day") && cols() == 1 && builtIn) {
        setCanCollapseViews(false);
        return false;
    }
    return builtIn;
}

void CalendarLayout::setCanCollapseViews(bool flag)
{
    setLayoutValue(flag, QStringLiteral("CanCollapseViews"));
}

bool CalendarLayout::autoCollapseViews()
{
    const auto entry = layoutDictionary();
    // A true value under this key is moved to "AutoCollapseViews". Asking can therefore change the
    // own dictionary, which is why the method is not const.
    if (entry && entry->value(QStringLiteral("AutoCollapsEmptyViews")).toBool()) {
        setLayoutValue(QVariant(), QStringLiteral("AutoCollapsEmptyViews"));
        setLayoutValue(true, QStringLiteral("AutoCollapseViews"));
    }
    if (!canCollapseViews())
        return false;
    // Fetched again because the calls above may have written to the dictionary; the first copy
    // would miss a value just moved.
    const auto settings = layoutDictionary();
    return settings && settings->value(QStringLiteral("AutoCollapseViews")).toBool();
}

void CalendarLayout::setAutoCollapseViews(bool flag)
{
    setLayoutValue(flag, QStringLiteral("AutoCollapseViews"));
}

bool CalendarLayout::alignWeekday() const
{
    const auto settings = layoutDictionary();
    return settings && settings->value(QStringLiteral("AlignWeekday")).toBool();
}

bool CalendarLayout::flagValue(const QString& key, bool fallback) const
{
    const auto entry = layoutDictionary();
    // The fallback applies only when the entry lacks the key, so a flag the user switched off
    // stays off even if the fallback is true.
    if (entry && entry->contains(key))
        return entry->value(key).toBool();
    return fallback;
}

bool CalendarLayout::showTime() const
{
    return flagValue(QStringLiteral("display-time"), true);
}

void CalendarLayout::setShowTime(bool flag)
{
    setLayoutValue(flag, QStringLiteral("display-time"));
}

bool CalendarLayout::showNotes() const
{
    const QString key = QStringLiteral("display-note");
    // Until the layout has its own value, the user default of the same name decides. showLocation
    // works the same way, while showTime falls back to true and showCalendarNavigator to false.
    return flagValue(key, platform::UserDefaults::standard().boolForKey(key));
}

void CalendarLayout::setShowNotes(bool flag)
{
    setLayoutValue(flag, QStringLiteral("display-note"));
}

bool CalendarLayout::showLocation() const
{
    const QString key = QStringLiteral("display-location");
    return flagValue(key, platform::UserDefaults::standard().boolForKey(key));
}

void CalendarLayout::setShowLocation(bool flag)
{
    setLayoutValue(flag, QStringLiteral("display-location"));
}

bool CalendarLayout::showCalendarNavigator() const
{
    return flagValue(QStringLiteral("ShowCalendarNavigator"), false);
}

void CalendarLayout::setShowCalendarNavigator(bool flag)
{
    setLayoutValue(flag, QStringLiteral("ShowCalendarNavigator"));
}
