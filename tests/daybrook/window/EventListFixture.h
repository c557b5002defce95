#pragma once

#include "tests/daybrook/views/ItemViewFixture.h"

#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/window/DyEventListTableView.h"
#include "daybrook/window/EventController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"

#include <QStringList>

// A calendar window as the event list sees it: a window of its own over a
// document, the window's layout, what the list asked of it, and the
// document's edits made on the document's real calendar model.
class ListWindowController : public WindowControllerDouble, public EventControllerDelegate {
public:
    ListWindowController() : WindowControllerDouble(platform::Size(400, 500)) {}

    platform::Window* eventListWindow() const override { return const_cast<ListWindowController*>(this)->window(); }
    DyCalendarDocument* calendarDocument() const override { return dynamic_cast<DyCalendarDocument*>(document()); }
    bool isDefaultWindowController() const override { return sheet == 0; }
    CalendarLayout* calendarLayout() const override { return layout.get(); }
    void setSelectedEvent(const EventRef& event) override { WindowControllerDouble::setSelectedEvent(event); }
    void search(platform::Object*) override { ++searches; }
    bool canDeleteEvent(const EventRef& event) override { return !refused.contains(event->uid()); }
    void deleteEvent(const EventRef& event) override
    {
        deleted << summaryOf(event);
        CalendarItemEditor(*model()).deleteEvent(event);
    }
    void insertEvents(const EventList& events) override
    {
        inserted.push_back(events);
        CalendarItemEditor(*model()).insertEvents(events, model()->calendar()->usedLocation());
        QVariantList list;
        for (const auto& event : events)
            list << platform::objectVariant(event.get());
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("EventInserted"),
            QVariantMap{{QStringLiteral("Events"), list}, {QStringLiteral("Sender"), platform::objectVariant(this)}});
    }

    CalendarModel* model() const { return calendarDocument()->calendarModel(); }
    static QString summaryOf(const EventRef& event)
    {
        return event && event->summary() ? event->summary()->string() : QString();
    }

    std::shared_ptr<CalendarLayout> layout = CalendarLayout::layoutForTheme(QStringLiteral("List"), QStringLiteral("Vertical"));
    int searches = 0;
    QStringList refused; // uids whose deletion the document refuses
    QStringList deleted;
    std::vector<EventList> inserted;
};

// The list calendar of tests/data/window in the dates world of DateFixture
// (Berlin, now Thursday 2005-03-10 12:00), with fixed font metrics and a
// theme table of its own:
//   0 "*", 1 "-0D > 0D" (today), 2 "-7D > 7D" (3rd to 17th March),
//   3 "-3D" (from the 7th on), 4 "> 3D" (until the 13th).
// The calendar (appointments unless said):
//   "Kickoff" 7th 9-10 confirmed, "Review" 10th 14-15 tentative, "Offsite"
//   12th 9-17 cancelled, "Old meeting" 1 Feb, "Far meeting" 2 May,
//   "Standup" weekly from Mon 28 Feb 9:00-9:15 until the 31st, "Someday"
//   without times; to-dos "Write draft" 9th needs-action, "File taxes" 11th
//   completed, "Renew card" 15th cancelled, "Old chore" 10 Jan completed,
//   "Idea list" without times, "Done list" without times completed; notes
//   "Minutes" 8th final, "Sketch" 16th draft, "Archive" 20 April final.
class EventListFixture : public DateFixture {
protected:
    EventListFixture()
    {
        m_metrics = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
        QVariantList themes;
        const char* values[] = {"*", "-0D > 0D", "-7D > 7D", "-3D", "> 3D"};
        for (int row = 0; row < int(std::size(values)); ++row)
            themes << QVariantMap{{QStringLiteral("name"), QStringLiteral("Theme%1").arg(row)},
                                  {QStringLiteral("value"), QString::fromLatin1(values[row])}};
        platform::UserDefaults::standard().setVolatileObject(themes, QStringLiteral("DurationThemes"));

        m_url = DyDocumentLocation::withPath(
                    QDir(QStringLiteral(DY_TEST_DATA_DIR)).filePath(QStringLiteral("window/List.calendar")))
                    .url();
        EXPECT_TRUE(DyXMLEditingContext::defaultEditingContext().documentsFromPath(DyDocumentLocation::withURL(m_url), CalendarModel::entities()));
        m_model = std::make_shared<CalendarModel>();
        m_model->setCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(m_url)));
        m_model->setCalendarsToDisplay(DyCalendarList{m_model->calendar()});
        m_model->buildMonthModelForDate(CalendarDate::dateWithYear(2005, 3, 10, 0, 0, 0));
        m_document = makeDocument(QStringLiteral("/calendars/List.calendar"));
    }

    ~EventListFixture() override
    {
        for (const auto& list : m_lists)
            list->didHide(nullptr);
        m_lists.clear();
        m_controllers.clear();
        platform::UserDefaults& defaults = platform::UserDefaults::standard();
        for (const char* key : {"HideEvents", "HideTodos", "HideCompletedTodos", "HideNotes", "SortOrder", "UseDurationTheme",
                                "DrawCellEffects", "DrawColoredEventItemList"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        for (const char* key : {"DurationThemes", "HideCompletedEvents", "HideCompletedNotes", "DefaultFontSize"})
            defaults.removeVolatileObjectForKey(QString::fromLatin1(key));
        DyCalendarManager::sharedCalendarManager().reset();
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(m_url),
                                                                           CalendarModel::entities());
        platform::FontMetrics::setShared(m_metrics);
    }

    // A document of the calendar under a file name.
    std::shared_ptr<DocumentDouble> makeDocument(const QString& fileName)
    {
        auto document = std::make_shared<DocumentDouble>();
        document->model = m_model;
        document->setFileName(fileName);
        return document;
    }

    // A window of the document with the list in its drawer, opened (the
    // window's ordinal 0 unless given) and fetched with the theme of that row.
    std::shared_ptr<EventController> openList(int theme, const std::shared_ptr<DocumentDouble>& document = nullptr,
                                              unsigned ordinal = 0)
    {
        auto controller = std::make_shared<ListWindowController>();
        controller->sheet = ordinal;
        controller->setDocument(document ? document : m_document);
        controller->layout->setDictionaryValue(QStringLiteral("Theme%1").arg(theme), QStringLiteral("UseDurationTheme"));
        auto list = std::make_shared<EventController>();
        controller->window()->contentView()->addSubview(list->loadView(platform::Rect(0, 0, 400, 500)));
        controller->window()->orderFront();
        list->willDisplay();
        list->didDisplay(controller.get());
        list->updateViews(true);
        m_controllers.push_back(controller);
        m_lists.push_back(list);
        return list;
    }

    static ListWindowController* windowOf(const EventController& list)
    {
        return dynamic_cast<ListWindowController*>(list.delegate());
    }

    // The summaries of the list's rows in order.
    static QStringList rows(const EventController& list)
    {
        QStringList names;
        const int count = list.numberOfEventsInTableView(list.tableView());
        for (int row = 0; row < count; ++row)
            names << ListWindowController::summaryOf(list.objectForRow(row));
        return names;
    }

    // The stored item with that summary.
    std::shared_ptr<Event> storedNamed(const QString& summary)
    {
        for (const QString& entity : CalendarModel::entities())
            for (const auto& element : m_model->elementsForEntity(entity).value_or(DyXMLNodeList()))
                if (auto item = EventFilterController::itemOf(element); item && ListWindowController::summaryOf(item) == summary)
                    return item;
        ADD_FAILURE() << "no item " << summary.toStdString();
        return nullptr;
    }

    std::shared_ptr<const platform::FontMetrics> m_metrics;
    QUrl m_url;
    std::shared_ptr<CalendarModel> m_model;
    std::shared_ptr<DocumentDouble> m_document;
    std::vector<std::shared_ptr<ListWindowController>> m_controllers;
    std::vector<std::shared_ptr<EventController>> m_lists;
};
