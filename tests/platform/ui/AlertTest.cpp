/*
 * These tests check that an alert opens without blocking its caller, answers through a callback
 * with the code of the button, and shows its text, icon and parent window as asked. Each pass
 * opens one alert, finds it with openAlerts and closes it before the next, because exactly one is
 * expected at a time.
 */
#include "platform/ui/Alert.h"

#include "platform/ui/Window.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

using namespace platform;

TEST(Alert, ShowsWithoutWaitingAndAnswersTheButtonsCode)
{
    struct Case {
        const char* what;
        QStringList buttons;
        QString clicked; // null: Escape
        int code;
    };
    // Codes follow the position of the button: first default, second alternate, third other.
    // Escape answers as the second button where there is one, otherwise as the only button.
    const std::vector<Case> cases = {
        {"the default button", {"Save", "Cancel", "Don't Save"}, "Save", Alert::kDefaultReturn},
        {"the alternate button", {"Save", "Cancel", "Don't Save"}, "Cancel", Alert::kAlternateReturn},
        {"the other button", {"Save", "Cancel", "Don't Save"}, "Don't Save", Alert::kOtherReturn},
        {"Escape with an alternate button", {"Save", "Cancel"}, QString(), Alert::kAlternateReturn},
        {"Escape with one button", {"Ok"}, QString(), Alert::kDefaultReturn},
        {"no buttons: one OK", {}, "OK", Alert::kDefaultReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays empty until the callback runs, which tells "not answered yet" apart from any code.
        // The callback holds it by reference, so the answer has to be awaited within this pass.
        std::optional<int> answered;
        Alert::beginSheetModalForWindow({Alert::Style::Warning, "Title", "Text", c.buttons}, nullptr,
                                        [&](int code) { answered = code; });
        EXPECT_FALSE(answered); // the caller goes on at once
        const auto alerts = openAlerts();
        ASSERT_EQ(alerts.size(), 1);
        if (c.clicked.isNull())
            alerts[0]->reject();
        else
            ASSERT_TRUE(pressAlertButton(alerts[0], c.clicked));
        ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, c.code);
        closeAlerts();
        EXPECT_TRUE(openAlerts().isEmpty());
    }
}

TEST(Alert, TextIsShownAsGivenWithTheStyleAndOnItsWindow)
{
    const std::vector<std::pair<Alert::Style, QMessageBox::Icon>> styles = {
        {Alert::Style::Warning, QMessageBox::Warning},
        {Alert::Style::Informational, QMessageBox::Information},
        {Alert::Style::Critical, QMessageBox::Critical},
    };
    for (const auto& [style, icon] : styles) {
        // The markup and the per cent sign are there to show that the text is neither rendered as
        // rich text nor treated as a format.
        Alert::beginSheetModalForWindow({style, "Error", "100% <b>not bold</b>", {"Ok"}}, nullptr);
        const auto alerts = openAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0]->icon(), icon);
        EXPECT_EQ(alerts[0]->text(), "Error");
        EXPECT_EQ(alerts[0]->informativeText(), "100% <b>not bold</b>");
        EXPECT_EQ(alerts[0]->textFormat(), Qt::PlainText);
        EXPECT_EQ(alerts[0]->parentWidget(), nullptr);
        closeAlerts();
    }

    auto window = std::make_shared<Window>(Rect(0, 0, 200, 100));
    window->orderFront();
    Alert::beginSheetModalForWindow({Alert::Style::Warning, "Sheet", "On its window", {"Ok"}}, window.get());
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1);
    // With a window given, the alert is a child of its host widget and blocks that window only.
    EXPECT_EQ(alerts[0]->parentWidget(), window->host());
    EXPECT_EQ(alerts[0]->windowModality(), Qt::WindowModal);
    closeAlerts();
    window->close();
}
