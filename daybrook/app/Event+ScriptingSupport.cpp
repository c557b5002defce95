/*
 * Carries an Event's properties to scripts and back as text. Reading goes through
 * scriptProperties, which gathers the values into a map; writing goes through takeScriptValue,
 * which picks the text or the date coercion by key and then calls the matching setter. Both
 * directions rest on the same key lists and the same default date form, so a date is read out in
 * the form in which it is accepted back.
 */
#include "daybrook/app/Event+ScriptingSupport.h"

#include "daybrookLogic/Event.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

namespace EventScriptingSupport {

const QStringList& dateKeys()
{
    static const QStringList keys = {QStringLiteral("startTime"), QStringLiteral("endTime"), QStringLiteral("created"),
                                     QStringLiteral("recurid")};
    return keys;
}

const QStringList& textKeys()
{
    static const QStringList keys = {QStringLiteral("summary"), QStringLiteral("note")};
    return keys;
}

std::optional<platform::CalendarDate> coerceCalendarDateValue(const QString& text)
{
    debugLog(QStringLiteral("coercing string to NSCalendarDate"));
    return platform::CalendarDate::dateWithString(text, platform::CalendarDate::DefaultFormat);
}

platform::AttributedString coerceAttributedStringValue(const QString& text) { return platform::AttributedString(text); }

namespace {

// Expects a key from dateKeys(): whatever is not one of the first three falls through to recurid.
// A key added to that list needs its own branch here and in takeScriptValue.
platform::CalendarDate dateOf(const Event& event, const QString& key)
{
    if (key == u"startTime")
        return event.startTime();
    if (key == u"endTime")
        return event.endTime();
    if (key == u"created")
        return event.created();
    return event.recurid();
}

} // namespace

QVariantMap scriptProperties(const Event& event)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("class"), event.className());
    properties.insert(QStringLiteral("uid"), event.uid());
    for (const QString& key : dateKeys()) {
        const platform::CalendarDate date = dateOf(event, key);
        // An invalid date leaves its key out of the map, so a script sees no entry instead of an
        // empty text.
        if (date.isValid())
            properties.insert(key, date.descriptionWithCalendarFormat(platform::CalendarDate::DefaultFormat));
    }
    if (event.summary())
        properties.insert(QStringLiteral("summary"), event.summary()->string());
    if (event.note())
        properties.insert(QStringLiteral("note"), event.note()->string());
    return properties;
}

bool takeScriptValue(Event& event, const QString& key, const QString& text, QString* error)
{
    // Text keys convert without a way to fail, so this branch returns before error is ever
    // touched.
    if (textKeys().contains(key)) {
        const auto value = coerceAttributedStringValue(text);
        if (key == u"summary")
            event.setSummary(value);
        else
            event.setNote(value);
        return true;
    }
    // Tested before the parse, so that an unknown key is reported as such and not as a bad date.
    // On both failures the event stays unchanged and error must point to a string.
    if (!dateKeys().contains(key)) {
        *error = QStringLiteral("no property \"%1\"").arg(key);
        return false;
    }
    const auto date = coerceCalendarDateValue(text);
    if (!date) {
        *error = QStringLiteral("\"%1\" is no date of the form %2").arg(text, platform::CalendarDate::DefaultFormat);
        return false;
    }
    // The key is known to be a date key by now, which is why the last branch can take recurid
    // without a test.
    if (key == u"startTime")
        event.setStartTime(*date);
    else if (key == u"endTime")
        event.setEndTime(*date);
    else if (key == u"created")
        event.setCreated(*date);
    else
        event.setRecurid(*date);
    return true;
}

bool isDebugLogging() { return platform::UserDefaults::standard().integerForKey(QStringLiteral("NSScriptingDebugLogLevel")) != 0; }

void debugLog(const QString& line)
{
    // The setting is asked for on every call, not kept in a variable here.
    if (isDebugLogging())
        platform::log(line);
}

} // namespace EventScriptingSupport
