#pragma once

#include "platform/ui/Color.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

// Where the user's day colours live: the user default "DayColors", a
// dictionary from colour keys to archived colours (ColorArchiving). The
// dictionary is read again on every request, so a changed setting shows at
// the next drawing. Used through its static members only.
class DyColorModel {
public:
    DyColorModel() = delete;

    // "DayColors": the name of the user default holding the colours.
    static QString identifier();
    // The user default; nothing when it is absent or not a dictionary.
    static std::optional<QVariantMap> colorDict();
    // The archived colour under the key; a null array when there is none.
    static QByteArray dataForKey(const QString& key);
    // The colour under the key: red when there is no data or it is empty;
    // nothing when the data does not decode.
    static std::optional<platform::Color> colorForKey(const QString& key);

    // ---- DyStandardDayColors: the named day colours, falling back on the
    // built-in colour when the stored one does not decode.
    static inline const QString CurrentDayKey = QStringLiteral("CurrentDay");
    static inline const QString SundayBackgroundKey = QStringLiteral("SundayBackground");
    static inline const QString SundayLabelKey = QStringLiteral("SundayLabel");
    static inline const QString TimebarColorKey = QStringLiteral("TimebarColor");

    static platform::Color currentDayColor();
    static platform::Color sundayBackgroundColor();
    static platform::Color sundayLabelColor();
    static platform::Color timebarColor();

    // The built-in colours: today's fixed colour; brown blended 97% toward
    // white; brown blended 30% toward black; red.
    static platform::Color defaultCurrentDayColor();
    static platform::Color defaultSundayBackgroundColor();
    static platform::Color defaultSundayLabelColor();
    static platform::Color defaultTimebarColor();

    // The value registered for "DayColors": the first three built-in colours,
    // archived ("TimebarColor" is not registered).
    static QVariantMap registeredDayColors();
};
