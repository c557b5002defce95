/*
 * Drives the scripting service as an outside script would, over D-Bus, and compares its answers
 * with the open document. Two connections to a private bus live in the same process: m_program
 * serves the objects and m_client sends the calls. SetUp opens a calendar and asks the service for
 * that document's object path, which document() then uses for its calls, while application()
 * addresses the program itself. Both go through call(), which keeps the event loop running until
 * the reply is there. Effects are checked in the replies, in the model behind m_document, in the
 * log and in the saved file.
 */
#include "DocumentFixture.h"

#include "daybrook/app/ApplicationInstance.h"
#include "daybrook/app/ScriptingService.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ApplicationService.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"
#include "platform/core/UndoManager.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

#include <optional>

namespace {

using StringMap = QMap<QString, QString>;

// The events are in order of date, so indexes 0, 1 and 2 stand for First, Second and Third in the
// tests below.
const char* const kEvents =
    "<Appointment startTime=\"2006-05-01 09:00:00\" endTime=\"2006-05-01 10:00:00\" uid=\"E-1\"><summary>First</summary></Appointment>\n"
    "<Appointment startTime=\"2006-05-02 09:00:00\" endTime=\"2006-05-02 10:00:00\" uid=\"E-2\"><summary>Second</summary></Appointment>\n"
    "<Appointment startTime=\"2006-05-03 09:00:00\" endTime=\"2006-05-03 10:00:00\" uid=\"E-3\"><summary>Third</summary></Appointment>\n";
const char* const kTodos = "<ToDo startTime=\"2006-05-01 08:00:00\" uid=\"T-1\"><summary>File</summary></ToDo>\n";

// What a call answered: its values, or the error's name and message.
struct Answer {
    QVariantList values;
    QString errorName;
    QString error;
    // Judged by the error name and not by the values, since a method that returns nothing succeeds
    // with an empty list.
    bool ok() const { return errorName.isEmpty(); }
};

// A calendar of three events and a to-do, open in the program's document
// controller; the scripting service served beside the application interface
// on a private bus, and a client on another connection.
class ScriptingServiceTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // QtDBus can only marshal a map of strings once its type is registered, and MakeItem sends
        // one as an argument.
        qDBusRegisterMetaType<StringMap>();
        ASSERT_TRUE(m_bus.isRunning());
        // The two names must differ, or both ends would share one connection. TearDown closes the
        // connections by these same names.
        m_program.emplace(platform::SessionBus::connectToBus(m_bus.address(), "scripted-program"));
        m_client.emplace(platform::SessionBus::connectToBus(m_bus.address(), "script"));
        platform::ApplicationService::Handlers handlers;
        handlers.further = std::make_shared<ScriptingService>(ApplicationInstance::kObjectPath);
        m_service = std::make_unique<platform::ApplicationService>(*m_program, ApplicationInstance::kObjectPath, handlers);
        ASSERT_TRUE(m_service->isServing());

        m_calendar = writeCalendar(QStringLiteral("Work"), kEvents, kTodos);
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
        // Looked up by its uid once the tree is written, and set before open() so that it is in
        // place when the window controller is made.
        CalendarWindowControllerDouble::nextCategory =
            DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("W"), QStringLiteral("uid"), true);
        m_document = open(m_calendar);
        ASSERT_TRUE(m_document);
        // The path is asked for and not put together here, so the tests do not depend on how the
        // service numbers its documents. It also proves a full round trip before any test begins.
        const Answer first = application("Document", {0});
        ASSERT_TRUE(first.ok()) << first.error.toStdString();
        m_path = first.values.value(0).value<QDBusObjectPath>().path();
    }

    // The service goes before the connection it was made on. Both connection objects are reset
    // before disconnectFromBus, because Qt keeps a connection open as long as a QDBusConnection
    // still refers to it.
    void TearDown() override
    {
        m_service.reset();
        m_program.reset();
        m_client.reset();
        QDBusConnection::disconnectFromBus("scripted-program");
        QDBusConnection::disconnectFromBus("script");
        m_document.reset();
        DocumentFixture::TearDown();
        // Only one test sets this level, but it is removed here so that a failed assertion in that
        // test cannot leave it on for the next.
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("NSScriptingDebugLogLevel"));
    }

    // Sends one method call from the client to the program and turns the reply, good or bad, into
    // an Answer. The message goes to the unique name of the program's connection, so no well-known
    // name has to be owned on the bus.
    Answer call(const QString& path, const QString& interface, const QString& member, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_program->baseService(), path, interface, member);
        message.setArguments(arguments);
        // The service answers from this process's own event loop. A blocking call would hold up
        // the very loop that has to produce the reply, so the call is sent asynchronously and
        // runUntil() keeps events moving.
        QDBusPendingCall pending = m_client->asyncCall(message, 10000);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        const QDBusMessage reply = pending.reply();
        if (reply.type() == QDBusMessage::ErrorMessage)
            return {{}, reply.errorName(), reply.errorMessage()};
        return {reply.arguments(), {}, {}};
    }
    Answer application(const QString& member, const QVariantList& arguments = {})
    {
        return call(ApplicationInstance::kObjectPath, ScriptingService::kApplicationInterface, member, arguments);
    }
    Answer document(const QString& member, const QVariantList& arguments = {})
    {
        return call(m_path, ScriptingService::kDocumentInterface, member, arguments);
    }
    // Reads an item's properties as a script sees them. The map arrives as a raw D-Bus argument,
    // hence the qdbus_cast. A refused call is recorded as a failure and gives an empty map, so the
    // test goes on and later comparisons fail too.
    StringMap item(const QString& kind, int index)
    {
        const Answer answer = document("Item", {kind, index});
        EXPECT_TRUE(answer.ok()) << answer.error.toStdString();
        return answer.ok() ? qdbus_cast<StringMap>(answer.values.value(0)) : StringMap();
    }
    // Reads the model directly and not over the bus, to check what a script's call really changed.
    std::shared_ptr<Event> event(int index) { return m_document->scriptElements(QStringLiteral("events")).at(index); }
    // The text on disk, which shows an edit only after saveDocument().
    QString saved() const { return QString::fromUtf8(readTestFile(m_calendar + "/events.xml")); }

    platform::FixedClock m_clock{QDateTime(QDate(2006, 5, 2), QTime(12, 0))};
    // Declared before the connections and the service, so it is destroyed after them.
    PrivateSessionBus m_bus;
    std::optional<QDBusConnection> m_program;
    std::optional<QDBusConnection> m_client;
    std::unique_ptr<platform::ApplicationService> m_service;
    QString m_calendar;
    CalendarDocumentRef m_document;
    QString m_path;
};

} // namespace

// A negative index counts from the end: with three events, -1 gives 3 - 1 = 2, Third, and -3 gives
// 0, First, while -4 gives -1 and is refused. Every negative index is logged as out of bounds,
// even when it finds an item.
TEST_F(ScriptingServiceTest, ItemsAreFoundByIndexInRangeFromTheEndOrRefused)
{
    EXPECT_EQ(document("Count", {"events"}).values, QVariantList{3});
    EXPECT_EQ(document("Count", {"attachments"}).values, QVariantList{0});
    const QString noSuchElement = "com.norwent.daybrook.Error.NoSuchElement";
    struct Case {
        const char* kind;
        int index;
        const char* summary; // nothing: refused
        const char* logged;  // the out-of-bounds line, when one is written
    };
    const Case cases[] = {
        {"events", 2, "Third", nullptr},
        {"events", 0, "First", nullptr},
        {"todos", 0, "File", nullptr},
        {"events", 3, nullptr, "events: index 3 is out of bounds of (3) documents"},
        {"events", -1, "Third", "events: index -1 is out of bounds of (3) documents"},
        {"events", -3, "First", "events: index -3 is out of bounds of (3) documents"},
        {"events", -4, nullptr, "events: index -4 is out of bounds of (3) documents"},
        // A document's attachments are no list of its own: always the standard
        // evaluation, which finds none.
        {"attachments", 0, nullptr, "attachments: index 0 is out of bounds of (0) documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind).arg(c.index).toStdString());
        // A new capture for each case, so that its lines are those of this one call.
        platform::LogCapture log;
        const Answer answer = document("Item", {QString(c.kind), c.index});
        if (c.summary) {
            ASSERT_TRUE(answer.ok()) << answer.error.toStdString();
            EXPECT_EQ(qdbus_cast<StringMap>(answer.values.value(0)).value("summary"), c.summary);
        } else {
            EXPECT_EQ(answer.errorName, noSuchElement);
        }
        // The whole list is compared: a case with no expected line must log nothing at all.
        EXPECT_EQ(log.lines(), c.logged ? QStringList{c.logged} : QStringList());
    }

    // The application's documents are evaluated the same way.
    platform::LogCapture log;
    // With one document open, -1 stands for index 0 and 1 is past the end. Unlike those for items,
    // these log lines have no list name in front.
    EXPECT_EQ(application("Document", {-1}).values.value(0).value<QDBusObjectPath>().path(), m_path);
    EXPECT_EQ(application("Document", {1}).errorName, noSuchElement);
    EXPECT_EQ(log.lines(), QStringList({"index -1 is out of bounds of (1) documents",
                                        "index 1 is out of bounds of (1) documents"}));
    // The signature ao is an array of object paths. It is checked as such because a script sees
    // the type of the reply, not only its content.
    EXPECT_EQ(application("Documents").values.value(0).value<QDBusArgument>().currentSignature(), "ao");
}

TEST_F(ScriptingServiceTest, AnItemsPropertiesReadAndSetAsText)
{
    const StringMap first = item("events", 0);
    EXPECT_EQ(first.value("class"), "Appointment");
    EXPECT_EQ(first.value("uid"), "E-1");
    // The file gives 09:00:00 without a zone, and the script reads it with the offset +0000 added.
    EXPECT_EQ(first.value("startTime"), "2006-05-01 09:00:00 +0000");
    // A property without a value is left out of the map and not sent as an empty text.
    EXPECT_FALSE(first.contains("note"));

    // The default calendar-date form is taken; any other text is refused and
    // changes nothing.
    EXPECT_TRUE(document("SetItemProperty", {"events", 0, "startTime", "2006-05-01 07:30:00 +0000"}).ok());
    EXPECT_EQ(item("events", 0).value("startTime"), "2006-05-01 07:30:00 +0000");
    struct Refused {
        const char* key;
        const char* value;
    };
    // The first text lacks the seconds and the offset, the second is no date, and the third is
    // empty. The last names the key colour, which is refused with the same error as a bad value.
    for (const Refused& r : {Refused{"startTime", "2006-05-01 08:00"}, Refused{"startTime", "tomorrow"},
                             Refused{"created", ""}, Refused{"colour", "red"}}) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(document("SetItemProperty", {"events", 0, QString(r.key), QString(r.value)}).errorName,
                  "com.norwent.daybrook.Error.InvalidValue");
    }
    EXPECT_EQ(item("events", 0).value("startTime"), "2006-05-01 07:30:00 +0000");
    // With a single to-do, -1 is item 0, which the next line reads back. The markup characters
    // travel as plain text and return unchanged.
    EXPECT_TRUE(document("SetItemProperty", {"todos", -1, "note", "Bring <papers> & pens"}).ok());
    EXPECT_EQ(item("todos", 0).value("note"), "Bring <papers> & pens");

    // Wrong arguments and the print command without printing are refused.
    EXPECT_EQ(document("Item", {"events"}).errorName, "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(document("Print").errorName, "com.norwent.daybrook.Error.NotAvailable");
    // The path has the form of a document's but no document stands behind it. The error has to be
    // the service's own, not the bus library's answer for an unknown object.
    EXPECT_EQ(call(ApplicationInstance::kObjectPath + "/documents/99", ScriptingService::kDocumentInterface, "Count", {"events"})
                  .errorName,
              "com.norwent.daybrook.Error.NoSuchDocument");
}

// MakeItem answers the new item's uid. An index from 0 places and selects the item, while -1
// appends it and leaves the selection alone. So -1 does not mean the last position here, as it
// does for Item.
TEST_F(ScriptingServiceTest, AnItemMadeAtAPositionIsSelectedOneAtTheEndIsNot)
{
    // Set before the calls, since the log lines looked for below are debug lines.
    platform::UserDefaults::standard().setObject(1, QStringLiteral("NSScriptingDebugLogLevel"));
    platform::LogCapture log;
    const Answer atPosition = document("MakeItem", {"events",
                                                    QVariant::fromValue(StringMap{{"summary", "Placed"},
                                                                                  {"startTime", "2006-05-02 14:00:00 +0000"}}),
                                                    1});
    ASSERT_TRUE(atPosition.ok()) << atPosition.error.toStdString();
    EXPECT_TRUE(log.contains("insertInEvents:Placed atIndex:1"));
    ASSERT_TRUE(m_document->selectedEvent());
    EXPECT_EQ(m_document->selectedEvent()->uid(), atPosition.values.value(0).toString());
    EXPECT_EQ(m_document->selectedEvent()->summary()->string(), "Placed");
    // The script gave only a start of 14:00, so the end was filled in one hour later.
    EXPECT_EQ(m_document->selectedEvent()->endTime().descriptionWithCalendarFormat("%H:%M"), "15:00");

    const Answer atEnd = document("MakeItem", {"notes", QVariant::fromValue(StringMap{{"summary", "Appended"}}), -1});
    ASSERT_TRUE(atEnd.ok()) << atEnd.error.toStdString();
    EXPECT_TRUE(log.contains("addInNotes:Appended"));
    // Three events and the placed one. The note is counted in its own list and does not raise this
    // number.
    EXPECT_EQ(document("Count", {"events"}).values, QVariantList{4});
    EXPECT_EQ(document("Count", {"notes"}).values, QVariantList{1});
    EXPECT_EQ(m_document->selectedEvent()->uid(), atPosition.values.value(0).toString()) << "the selection stays";

    // A refused property makes nothing.
    EXPECT_EQ(document("MakeItem", {"events", QVariant::fromValue(StringMap{{"startTime", "noon"}}), 0}).errorName,
              "com.norwent.daybrook.Error.InvalidValue");
    EXPECT_EQ(document("MakeItem", {"attachments", QVariant::fromValue(StringMap()), 0}).errorName,
              "com.norwent.daybrook.Error.NoSuchElement");
    // Still four: the item with the start noon was not left behind half made.
    EXPECT_EQ(document("Count", {"events"}).values, QVariantList{4});
}

// AddAttachment works on the selected item and fails when there is none, while AddItemAttachment
// names its item by kind and index.
TEST_F(ScriptingServiceTest, AttachmentsGoToTheSelectedItemWithTheirBlanksEscaped)
{
    EXPECT_EQ(document("AddAttachment", {"file:///tmp/minutes of May.txt", "Minutes"}).errorName,
              "com.norwent.daybrook.Error.NoSelection");
    m_document->setSelectedEvent(event(1));
    ASSERT_TRUE(document("AddAttachment", {"file:///tmp/minutes of May.txt", "Minutes"}).ok());
    ASSERT_EQ(event(1)->attachments().size(), 1u);
    // Both blanks become %20, and the rest of the address stays as it was given.
    EXPECT_EQ(event(1)->attachments()[0]->href(), "file:///tmp/minutes%20of%20May.txt");
    EXPECT_EQ(event(1)->attachments()[0]->summary()->string(), "Minutes");

    // Index -1 is the third event, although the second is still selected, so the selection plays
    // no part in this call. The angle brackets and the at sign in the address are kept as they
    // are.
    ASSERT_TRUE(document("AddItemAttachment", {"events", -1, "findmail:<a1@example.org>", "Mail"}).ok());
    ASSERT_EQ(event(2)->attachments().size(), 1u);
    EXPECT_EQ(event(2)->attachments()[0]->href(), "findmail:<a1@example.org>");
    EXPECT_TRUE(m_document->isDocumentEdited());
}

TEST_F(ScriptingServiceTest, AScriptedEditIsUndoneFromTheDocumentAndSaved)
{
    ASSERT_TRUE(document("SetItemProperty", {"events", 1, "summary", "Renamed & moved"}).ok());
    EXPECT_TRUE(m_document->isDocumentEdited());
    QCoreApplication::processEvents(); // the pass's undo group closes
    ASSERT_TRUE(m_document->undoManager()->canUndo());
    m_document->undoManager()->undo();
    EXPECT_EQ(item("events", 1).value("summary"), "Second");
    // The rename was the only change, so undoing it brings the document back to its unedited
    // state.
    EXPECT_FALSE(m_document->isDocumentEdited());
    m_document->undoManager()->redo();
    EXPECT_EQ(item("events", 1).value("summary"), "Renamed & moved");

    // A second edit on top of the redone one, so the save has to write both.
    ASSERT_TRUE(document("SetItemProperty", {"events", 1, "startTime", "2006-05-04 09:00:00 +0000"}).ok());
    QCoreApplication::processEvents();
    m_document->saveDocument(nullptr);
    EXPECT_FALSE(m_document->isDocumentEdited());
    // The ampersand is plain in the model and on the bus, and becomes an entity only in the XML
    // file.
    EXPECT_TRUE(saved().contains("<summary>Renamed &amp; moved</summary>")) << saved().toStdString();
    // The match ends after the seconds, without a closing quote, so it leaves open whatever the
    // file writes after the time.
    EXPECT_TRUE(saved().contains("startTime=\"2006-05-04 09:00:00")) << saved().toStdString();
}

TEST_F(ScriptingServiceTest, TheApplicationOpensLinksAndOnlyLogsItsNewCalendarCommands)
{
    // A calendar open already is the same document at the same path.
    const Answer opened = application("GetURL", {platform::URLText::fileURLWithPath(m_calendar).toString()});
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    EXPECT_EQ(opened.values.value(0).value<QDBusObjectPath>().path(), m_path);
    EXPECT_EQ(application("GetURL", {"no link at all"}).errorName, "com.norwent.daybrook.Error.NotOpened");

    // Begun after the GetURL calls, so that the exact list below holds only the lines of the three
    // commands.
    platform::LogCapture log;
    EXPECT_TRUE(application("NewCalendar").ok());
    EXPECT_TRUE(application("NewCalendarWithName", {"Team"}).ok());
    EXPECT_TRUE(application("NewGroup").ok());
    EXPECT_EQ(log.lines(), QStringList({"newcalendarCommand: NewCalendar", "newcalendarCommandWithName: Team",
                                        "newgroupCommand:"}));
    // Opening the link again made no second document, and neither did the new calendar commands,
    // which succeed but only log.
    EXPECT_EQ(m_controller->documents().size(), 1u);
}
