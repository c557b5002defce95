#include "InspectorAlarmFixture.h"

#include "daybrook/inspector/InspectorAlarmURLController.h"
#include "platform/ui/Image.h"
#include "platform/ui/SavePanel.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QFileDialog>

namespace {

using InspectorAlarmURLControllerTest = InspectorAlarmFixture;

InspectorAlarmURLController& url(const InspectorAlarmController& page)
{
    return *dynamic_cast<InspectorAlarmURLController*>(page.URLController());
}

TEST_F(InspectorAlarmURLControllerTest, ThePopUpNamesTheURL)
{
    struct Case {
        const char* name;
        QString reminder;
        QStringList items;
        bool icon;
        const char* title;
    };
    const Case cases[] = {
        {"a file with blanks", "url:file:///tmp/My%20Notes.txt minutes 15",
         {"My Notes.txt", "", "Set...", "Text Input"}, true, "Open File:"},
        {"a web page", "url:http://www.example.org/page minutes 15", {"www.example.org", "", "Set...", "Text Input"}, false,
         "Open File:"},
        {"an e-mail address", "url:a@b.example minutes 15", {"a@b.example", "", "Set...", "Text Input"}, false, "Send email to:"},
        {"nothing", "url minutes 15", {"Set...", "Text Input"}, false, "Open File:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give({c.reminder});
        InspectorAlarmURLController& pane = url(*m_page);
        ASSERT_NE(pane.URLPopUpButton()->superview(), nullptr);
        EXPECT_EQ(pane.URLAddressField()->superview(), nullptr);
        EXPECT_EQ(pane.URLPopUpButton()->itemTitles(), c.items);
        EXPECT_EQ(pane.URLPopUpButton()->indexOfSelectedItem(), 0);
        EXPECT_EQ(pane.URLPopUpButton()->imageOfItemAtIndex(0) != nullptr, c.icon);
        EXPECT_EQ(pane.alarmUseButton()->title(), QString::fromLatin1(c.title));
        // Committing the unchanged pop-up changes nothing; the stored text stays escaped.
        pane.updateReminderAction(nullptr);
        EXPECT_EQ(stored(), QStringList{c.reminder});
        EXPECT_TRUE(m_changes.isEmpty());
    }
}

TEST_F(InspectorAlarmURLControllerTest, TextInputAndTheOpenPanel)
{
    give({"url:file:///tmp/My%20Notes.txt minutes 15"});
    InspectorAlarmURLController& pane = url(*m_page);
    pane.URLPopUpButton()->chooseItemAtIndex(3);
    EXPECT_EQ(pane.URLPopUpButton()->superview(), nullptr);
    EXPECT_EQ(pane.URLAddressField()->stringValue(), QStringLiteral("file:///tmp/My Notes.txt"));
    EXPECT_EQ(m_inspector->window()->firstResponder(), pane.URLAddressField());
    EXPECT_NE(pane.setURLButton()->superview(), nullptr);
    type(pane.URLAddressField(), QStringLiteral("http://www.example.org/a b"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("url:http://www.example.org/a%20b minutes 15")});
    // The field stays for this item; another item brings the pop-up back.
    EXPECT_EQ(pane.URLPopUpButton()->superview(), nullptr);
    m_inspector->setEvent(item(QStringLiteral("A-2")));
    m_inspector->setEvent(m_item);
    EXPECT_NE(pane.URLPopUpButton()->superview(), nullptr);

    // "Set...": back on the stored URL while the panel is up; the chosen
    // file is stored escaped, shown by its name.
    const QString chosen = path(QStringLiteral("Docs/Meeting Notes.txt"));
    ASSERT_TRUE(writeTestFile(chosen, "notes"));
    pane.URLPopUpButton()->chooseItemAtIndex(2);
    ASSERT_TRUE(pane.openPanel() && pane.openPanel()->isRunning());
    EXPECT_EQ(pane.URLPopUpButton()->indexOfSelectedItem(), 0);
    EXPECT_EQ(pane.actionString(), QStringLiteral("http://www.example.org/a%20b"));
    pane.openPanel()->dialog()->setDirectory(path(QStringLiteral("Docs")));
    pane.openPanel()->dialog()->selectFile(chosen);
    pane.openPanel()->ok();
    EXPECT_TRUE(runUntil([&] { return stored().value(0).contains(QStringLiteral("Meeting")); }, 5000));
    EXPECT_EQ(stored(), QStringList{"url:file://" + QString(chosen).replace(u' ', QStringLiteral("%20")) + " minutes 15"});
    EXPECT_EQ(pane.URLPopUpButton()->titleOfSelectedItem(), QStringLiteral("Meeting Notes.txt"));
    EXPECT_TRUE(pane.URLPopUpButton()->imageOfItemAtIndex(0));

    // Cancelled: nothing changes.
    m_changes.clear();
    pane.URLPopUpButton()->chooseItemAtIndex(2);
    ASSERT_TRUE(pane.openPanel()->isRunning());
    pane.openPanel()->cancel();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_changes.isEmpty());
}

} // namespace
