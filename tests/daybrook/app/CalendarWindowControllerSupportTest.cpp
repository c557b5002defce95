// The script commands on the front calendar window's source list, called
// over a private session bus as a script would: new calendars of both
// kinds and groups by name, opening a calendar by name, and add, which
// only logs; without a calendar window in front none does anything.

#include "tests/daybrook/app/DocumentFixture.h"

#include "daybrook/app/ApplicationInstance.h"
#include "daybrook/app/ScriptingService.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/ApplicationService.h"
#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/Window.h"

#include "support/Alerts.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <optional>

namespace {

// Sends script commands as D-Bus method calls from one connection on a private bus to a
// ScriptingService served on another, then checks what they did. SetUp opens the Work calendar,
// with Home beside it in the tree, and makes its window main, since the commands act on the main
// window. Results are read from the call's answer, the window's category tree and the tree file on
// disk. Both ends of the bus live in this process, so an answer arrives only while the event loop
// runs.
class WindowScriptCommandsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Has to come after the base SetUp and before open, so that the document makes its window
        // with this class; the cast to CalendarWindowController below relies on it.
        CalendarWindowController::registerClass();
        platform::ApplicationActivation::setActive(true);
        ASSERT_TRUE(m_bus.isRunning());
        m_program.emplace(platform::SessionBus::connectToBus(m_bus.address(), "window-program"));
        m_client.emplace(platform::SessionBus::connectToBus(m_bus.address(), "window-script"));
        platform::ApplicationService::Handlers handlers;
        handlers.further = std::make_shared<ScriptingService>(ApplicationInstance::kObjectPath);
        m_service = std::make_unique<platform::ApplicationService>(*m_program, ApplicationInstance::kObjectPath, handlers);
        ASSERT_TRUE(m_service->isServing());

        writeCalendar(QStringLiteral("Home"), QString());
        const QString work = writeCalendar(QStringLiteral("Work"), QString());
        writeTree(QStringLiteral("<Category uid=\"H\" name=\"Home\" display=\"true\" href=\"file://@DIR@/Home.calendar\"/>\n"
                                 "<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
        // Only Work is opened here. Home stays an entry in the tree, which gives OpenCalendar a
        // name to find.
        m_document = open(work);
        ASSERT_TRUE(m_document);
        // A plain pointer to a controller the document holds; it is not to be used once TearDown
        // has reset m_document.
        m_window = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_window);
        m_window->window()->makeMainWindow();
        ASSERT_EQ(platform::Application::mainWindow(), m_window->window());
    }
    void TearDown() override
    {
        closeAlerts();
        m_service.reset();
        m_program.reset();
        m_client.reset();
        // Qt keeps named connections for the whole process and hands back the existing one when a
        // name is used again, so without this the next test would get a connection to this test's
        // bus.
        QDBusConnection::disconnectFromBus("window-program");
        QDBusConnection::disconnectFromBus("window-script");
        m_document.reset();
        DocumentFixture::TearDown();
    }

    // The call's answer: its values, or the error's name.
    std::pair<QVariantList, QString> call(const QString& member, const QVariantList& arguments)
    {
        // Addressed to the connection's unique name, so the call does not depend on a well-known
        // bus name being claimed.
        QDBusMessage message = QDBusMessage::createMethodCall(m_program->baseService(), ApplicationInstance::kObjectPath,
                                                              ScriptingService::kApplicationInterface, member);
        message.setArguments(arguments);
        // A blocking call would stop the very event loop that has to serve it. After 10000 ms
        // without an answer Qt finishes the call with an error, which is then returned by name.
        QDBusPendingCall pending = m_client->asyncCall(message, 10000);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        const QDBusMessage reply = pending.reply();
        if (reply.type() == QDBusMessage::ErrorMessage)
            return {{}, reply.errorName()};
        return {reply.arguments(), QString()};
    }
    DyXMLNodeRef node(const QString& name) { return m_window->bookmarkController()->categoryWithName(name); }
    QString type(const QString& name)
    {
        const DyXMLNodeRef found = node(name);
        return found ? found->attributeValueForName(QStringLiteral("type")) : QStringLiteral("<none>");
    }
    QString treeFile() const { return QString::fromUtf8(readTestFile(path("Library/categories.xml"))); }

    PrivateSessionBus m_bus;
    std::optional<QDBusConnection> m_program;
    std::optional<QDBusConnection> m_client;
    std::unique_ptr<platform::ApplicationService> m_service;
    CalendarDocumentRef m_document;
    CalendarWindowController* m_window = nullptr;
};

} // namespace

TEST_F(WindowScriptCommandsTest, NewCalendarsAndGroupsByNameGoToTheFrontWindowsSourceList)
{
    const struct {
        const char* member;
        const char* name;
        const char* type;
    } cases[] = {{"MakeCalendar", "Trips", "calendar"}, {"MakeICalendar", "Flights", "iCalendar"}, {"MakeGroup", "Family", "group"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const auto [values, error] = call(QString::fromLatin1(c.member), {QString::fromLatin1(c.name)});
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(type(QString::fromLatin1(c.name)), c.type);
        // The file is polled because it may be written some time after the call has been answered.
        EXPECT_TRUE(runUntil([&] { return treeFile().contains(QStringLiteral("name=\"%1\"").arg(c.name)); }))
            << treeFile().toStdString();
    }
    // A number in place of the name is refused with an error, not converted to text.
    EXPECT_EQ(call("MakeCalendar", {1}).second, "org.freedesktop.DBus.Error.InvalidArgs");
}

TEST_F(WindowScriptCommandsTest, OpenAnswersWhetherTheNameWasFoundAndAddOnlyLogs)
{
    const auto [opened, error] = call("OpenCalendar", {QStringLiteral("Home")});
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(opened, QVariantList{true});
    EXPECT_EQ(call("OpenCalendar", {QStringLiteral("Nowhere")}).first, QVariantList{false});

    const QString tree = treeFile();
    // Captured only from here on, so comparing the whole list also shows that add logs nothing
    // besides this one line.
    platform::LogCapture log;
    EXPECT_TRUE(call("Add", {QStringLiteral("file:///tmp/agenda.pdf"), QStringLiteral("Work")}).second.isEmpty());
    EXPECT_EQ(log.lines(), QStringList{"addCommand: Add add attachment: file:///tmp/agenda.pdf to: Work"});
    EXPECT_EQ(treeFile(), tree);
}

TEST_F(WindowScriptCommandsTest, WithoutACalendarWindowInFrontNothingHappens)
{
    auto elsewhere = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
    elsewhere->orderFront();
    elsewhere->makeMainWindow();
    ASSERT_NE(platform::Application::mainWindow(), m_window->window());
    const QString tree = treeFile();
    for (const char* member : {"MakeCalendar", "MakeICalendar", "MakeGroup"})
        EXPECT_TRUE(call(QString::fromLatin1(member), {QStringLiteral("Lost")}).second.isEmpty()) << member;
    // Home is in the tree, so false comes from the missing front window here, not from an unknown
    // name.
    EXPECT_EQ(call("OpenCalendar", {QStringLiteral("Home")}).first, QVariantList{false});
    EXPECT_FALSE(node(QStringLiteral("Lost")));
    EXPECT_EQ(treeFile(), tree);
    elsewhere->orderOut();
}
