/*
 * Lets calendar documents be tested without real alarm, encoding, export, subscription and
 * publishing services. Each double implements one service's interface, appends a line of text for
 * the requests it gets, and answers from public fields that a test can set beforehand.
 * DocumentDoubles creates one of each and registers them as the shared instances for as long as it
 * lives, so the object a document reaches is the one whose lists the test reads. The lists only
 * grow until a test clears them.
 */
#pragma once

#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/views/DyEncodingManagerSupport.h"
#include "daybrook/views/DyExportManagerSupport.h"
#include "daybrook/window/DySubscribeWindowSupport.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/SavePanel.h"

#include <QLabel>
#include <QStringList>
#include <memory>
#include <vector>

// Stand-ins for the services a calendar document calls, each recording what
// it was asked as text. Install them with install(); the destructor takes
// them away again.

class AlarmControllerDouble : public DyAlarmControllerSupport {
public:
    void updateTimerWithUserInfo(const QVariantMap& userInfo) override
    {
        // A missing event is recorded as "timer ?" instead of being dereferenced.
        const auto event = platform::fromVariant<std::shared_ptr<Event>>(userInfo.value(QStringLiteral("event")));
        calls += QStringLiteral("timer %1").arg(event ? event->uid() : QStringLiteral("?"));
        // Added once for each "timer" line, so senders line up with those lines alone and not with
        // calls as a whole, which also holds updates and removals.
        senders += userInfo.value(QStringLiteral("sender"));
    }
    void updateAndRemoveTimerForEvent(const platform::ObjectRef& event) override
    {
        // The cast gives null for a null reference as well as for an object that is no Event; both
        // are recorded as "remove ?".
        const auto item = std::dynamic_pointer_cast<Event>(event);
        calls += QStringLiteral("remove %1").arg(item ? item->uid() : QStringLiteral("?"));
    }
    void update() override { calls += QStringLiteral("update"); }
    void removeAllActiveTimers() override { calls += QStringLiteral("remove all"); }
    // Unkept items are offered aside ("uid source"); those named in
    // `unkept` are taken, the others asked for as kept items.
    bool offerAlarmsOfUnkeptItem(const Event& item, const QString& source, const QVariant&) override
    {
        // Recorded before the decision, so offers lists refused items too. With unkept left empty,
        // each offer is answered with false.
        offers += item.uid() + QLatin1Char(' ') + source;
        return unkept.contains(item.uid());
    }

    QStringList calls;
    QVariantList senders;
    QStringList offers;
    QStringList unkept;
};

class EncodingManagerDouble : public DyEncodingManagerSupport {
public:
    QWidget* encodingAccessory(int encoding, bool includeDefaultEntry, const std::vector<FileType>& fileTypes,
                               platform::SavePanel* panel) override
    {
        QStringList types;
        for (const auto& [name, extension] : fileTypes)
            types += name + QStringLiteral("=") + extension;
        // The flag is written as 0 or 1 and the types as name=extension pairs joined by commas.
        // Encoding 4 without default entry, types or panel gives "4 0  no panel", with two spaces
        // around the empty type list.
        asked += QStringLiteral("%1 %2 %3 %4").arg(encoding).arg(includeDefaultEntry).arg(types.join(u',')).arg(
            panel ? panel->requiredFileType() : QStringLiteral("no panel"));
        // A new label for each request. The pointer only observes the latest one and is not
        // cleared when that label is destroyed, so use it only while the label lives.
        lastAccessory = new QLabel(QStringLiteral("encodings"));
        return lastAccessory;
    }
    int selectedEncoding() const override { return encoding; }

    // The answer of selectedEncoding(), independent of the encoding passed to encodingAccessory().
    int encoding = 4;
    QStringList asked;
    QWidget* lastAccessory = nullptr;
};

class ExportManagerDouble : public DyExportManagerSupport {
public:
    QWidget* exportCalendars(const DyCalendarList& calendars, const DyCalendarList& selection,
                             platform::SavePanel*) override
    {
        QStringList all, ticked;
        for (const auto& calendar : calendars)
            all += calendar->localizedName();
        for (const auto& calendar : selection)
            ticked += calendar->localizedName();
        // With calendars A and B offered and B ticked this records "A,B / B"; with nothing ticked,
        // "A,B / ".
        asked += all.join(u',') + QStringLiteral(" / ") + ticked.join(u',');
        return new QLabel(QStringLiteral("calendars"));
    }
    QString exportType() const override { return type; }
    DyCalendarList selectedCalendars() const override { return selected; }

    QString type = QStringLiteral("HTML");
    // Set by the test: the selection passed to exportCalendars() is recorded but not copied here,
    // so selectedCalendars() stays empty until this is filled.
    DyCalendarList selected;
    QStringList asked;
};

class SubscribeWindowDouble : public DySubscribeWindowSupport {
public:
    // Fully encoded, so a space in the address is recorded as %20 and expectations must be written
    // in that form.
    void subscribeWithURL(const QUrl& url) override { urls += url.toString(QUrl::FullyEncoded); }
    QStringList urls;
};

// Fetches and locks succeed (or fail with `code`); a lock marks the
// calendar locked; puts and unlocks free it.
class PublishingDouble : public DyAuthenticationController {
public:
    bool getLastVersionOfCalendar(const DyCalendarRef& calendar, bool lock, void*, int* result) override
    {
        // Both strings are filled in one pass, so a calendar name that contains "%2" is recorded
        // unchanged.
        calls += QStringLiteral("%1 %2").arg(lock ? "lock" : "fetch", calendar->localizedName());
        *result = code;
        // A plain fetch leaves the lock as it was, and so does a failed one: with code 5 a lock
        // request is recorded, stores 5 in result, returns false and does not mark the calendar.
        if (code == 0 && lock)
            calendar->setLocked(true);
        return code == 0;
    }
    bool unlockCalendar(const DyCalendarRef& calendar, void*, int* result) override
    {
        calls += QStringLiteral("unlock %1").arg(calendar->localizedName());
        // Unlocking and putting ignore code: they succeed and report 0 even when fetches are set
        // to fail.
        calendar->setLocked(false);
        *result = 0;
        return true;
    }
    bool putCalendar(const DyCalendarRef& calendar, const QByteArray&, void*, int* result) override
    {
        calls += QStringLiteral("put %1").arg(calendar->localizedName());
        calendar->setLocked(false);
        *result = 0;
        return true;
    }
    void sendCalendar(const DyCalendarRef& calendar, const QByteArray& data, void*) override
    {
        // Accepts a null calendar, recorded as "?". Only the text before the first line feed is
        // kept, so data with CRLF line ends leaves a carriage return at the end of the record.
        calls += QStringLiteral("send %1 %2").arg(calendar ? calendar->localizedName() : QStringLiteral("?"),
                                                  QString::fromUtf8(data).section(u'\n', 0, 0));
    }

    int code = 0;
    QStringList calls;
};

// Make it before the document under test asks for a service, and keep it until the document is
// done. Keep one at a time: the destructor sets the shared instances to null and does not bring
// back earlier ones.
struct DocumentDoubles {
    DocumentDoubles()
    {
        // The members below are initialized before this body runs, so the registered pointers
        // already refer to live doubles.
        DyAlarmControllerSupport::setSharedAlarmController(alarms);
        DyEncodingManagerSupport::setSharedInstance(encodings);
        DyExportManagerSupport::setSharedInstance(exports);
        DySubscribeWindowSupport::setSharedController(subscriptions);
        DyAuthenticationController::setSharedController(publishing);
    }
    ~DocumentDoubles()
    {
        DyAlarmControllerSupport::setSharedAlarmController(nullptr);
        DyEncodingManagerSupport::setSharedInstance(nullptr);
        DyExportManagerSupport::setSharedInstance(nullptr);
        DySubscribeWindowSupport::setSharedController(nullptr);
        DyAuthenticationController::setSharedController(nullptr);
    }

    std::shared_ptr<AlarmControllerDouble> alarms = std::make_shared<AlarmControllerDouble>();
    std::shared_ptr<EncodingManagerDouble> encodings = std::make_shared<EncodingManagerDouble>();
    std::shared_ptr<ExportManagerDouble> exports = std::make_shared<ExportManagerDouble>();
    std::shared_ptr<SubscribeWindowDouble> subscriptions = std::make_shared<SubscribeWindowDouble>();
    std::shared_ptr<PublishingDouble> publishing = std::make_shared<PublishingDouble>();
};
