/*
 * Checks the date picker from the user's side: a help button beside a date field opens one shared
 * month window, and a picked day goes back into the field. The controller, its picker and its
 * month view are shared, so their state can carry over from test to test, and the fixture hides
 * the picker before and after each one. Tests click the buttons, let the glide end with settle,
 * pick by clicking a day cell, and compare the recorder's messages in order. A frame read before
 * settle is still the start of the animation.
 */
#include "FieldFixture.h"

#include "Datefold/DyDateFormatter.h"
#include "Datefold/DyDateHelpButton.h"
#include "Datefold/DyMonthWindowController.h"
#include "Datefold/FadeOutWindow.h"
#include "Datefold/IBMonthView.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ApplicationActivation.h"

using platform::Point;
using platform::Rect;
using platform::TextRange;

namespace {

// Two date fields of one window, each with its help button; the picker hidden.
class DyMonthWindowControllerTest : public FieldFixture {
protected:
    // The application is made active first because the picker hides while it is inactive. Both
    // fields are linked to the plain field, then the first is relinked, so the key-view loop runs
    // first, second, next. The second field is left without a date on purpose: one test opens the
    // picker from an empty field.
    DyMonthWindowControllerTest()
    {
        platform::ApplicationActivation::setActive(true);
        std::tie(first, firstButton) = fieldWithButton(*window, Rect(20, 60, 100, 22));
        std::tie(second, secondButton) = fieldWithButton(*window, Rect(160, 60, 100, 22));
        for (const auto& field : {first, second}) {
            field->setNextKeyView(next.get());
            field->setDelegate(recorder.get());
        }
        first->setNextKeyView(second.get());
        first->setObjectValue(QVariant::fromValue(day(2005, 1, 20)));
        picker()->orderOut();
    }

    // A date field of the frame in the window with its help button to its right.
    static std::pair<std::shared_ptr<DyDateField>, std::shared_ptr<DyDateHelpButton>> fieldWithButton(platform::Window& in,
                                                                                                     const Rect& frame)
    {
        auto field = std::make_shared<DyDateField>(frame);
        field->setFormatter(std::make_shared<DyDateFormatter>(QStringLiteral("%d.%m.%Y"), false));
        // The button starts 2 points right of the field: for x 20 and width 100 it stands at x
        // 122.
        auto button = std::make_shared<DyDateHelpButton>(Rect(frame.maxX() + 2, frame.y(), 22, 22));
        // The button is given a raw pointer, so the field has to outlive its use there; the
        // returned pair keeps both alive for the caller.
        button->setDateField(field.get());
        in.contentView()->addSubview(field);
        in.contentView()->addSubview(button);
        return {field, button};
    }

    // Another shown window with a date field and its button.
    std::pair<std::shared_ptr<DyDateField>, std::shared_ptr<DyDateHelpButton>> otherWindowsField(const Rect& windowFrame,
                                                                                                 const Rect& fieldFrame)
    {
        m_others.push_back(std::make_shared<platform::Window>(windowFrame));
        // The provider hands out the shared date editor here too. These fields get no recorder, so
        // the messages a test reads come from the first window's fields.
        m_others.back()->setDelegate(&provider);
        auto made = fieldWithButton(*m_others.back(), fieldFrame);
        m_others.back()->orderFront();
        return made;
    }

    // This body runs before the fields, the windows and the provider are destroyed, so the shared
    // picker is put to rest while they still exist. The timer is released and a running glide is
    // cut short by setting the current frame without animation, so that neither runs on into the
    // next test.
    ~DyMonthWindowControllerTest() override
    {
        for (const auto& other : m_others)
            other->setDelegate(nullptr);
        FadeOutWindow::releaseTimer();
        if (picker()->isAnimatingFrame())
            picker()->setFrame(picker()->frame(), false);
        picker()->orderOut();
    }

    static DyMonthWindowController* controller() { return DyMonthWindowController::sharedMonthWindowController(); }
    static FadeOutWindow* picker() { return controller()->helpWindow(); }
    static IBMonthView* monthView() { return controller()->monthView(); }

    static QString shownMonth() { return monthView()->currentDate().descriptionWithCalendarFormat(QStringLiteral("%Y-%m")); }

    // Lets the picker's animation end.
    void settle() { tick(1000); }

    // Clicks the day in the picker.
    static void pick(const CalendarDate& date)
    {
        // Tests pass a day of the month on show. Converting to a null view gives the window's
        // coordinates, which the click takes.
        const platform::Rect cell = monthView()->rectForDate(date);
        uitest::click(*picker(), monthView()->convertPointToView(Point(cell.midX(), cell.midY()), nullptr));
    }

    std::shared_ptr<DyDateField> first, second;
    std::shared_ptr<DyDateHelpButton> firstButton, secondButton;

private:
    std::vector<std::shared_ptr<platform::Window>> m_others;
};

TEST_F(DyMonthWindowControllerTest, OpeningSelectsTheTextAndTellsTheDelegateBeforeThePickerShows)
{
    // Starts as true so that the check below also fails if the delegate is not called at all.
    bool shownYet = true;
    TextRange selected;
    recorder->onWillShow = [&](platform::TextField* field) {
        shownYet = picker()->isVisible();
        selected = selection(*field);
    };
    firstButton->performClick();
    EXPECT_EQ(firstButton->state(), 1);
    EXPECT_FALSE(shownYet);
    // "20.01.2005" has ten characters, so (0, 10) covers it.
    EXPECT_EQ(selected, (TextRange{0, 10})) << "the whole text";
    EXPECT_EQ(window->firstResponder(), first.get());
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_EQ(controller()->control(), first.get());
    // Focus comes first, then the selection, then the announcement of the picker. The whole list
    // is compared, so an extra or repeated message fails as well.
    EXPECT_EQ(recorder->messages, (std::vector<QString>{QStringLiteral("textFieldBecomesFirstReponder:"),
                                                        QStringLiteral("controlDidBecomeFirstResponder:"),
                                                        QStringLiteral("willChangedDateSelectionRange:forObject: (0, 10)"),
                                                        QStringLiteral("willShowHelpWindowForObject:")}));

    // The picker shows the field's month with its date selected, at full alpha, floating.
    EXPECT_EQ(shownMonth(), QStringLiteral("2005-01"));
    EXPECT_EQ(monthView()->selectedDate(), day(2005, 1, 20));
    EXPECT_FLOAT_EQ(float(picker()->alphaValue()), 0.95f);
    EXPECT_EQ(picker()->level(), platform::StatusWindowLevel);
    EXPECT_TRUE(picker()->hidesOnDeactivate());
    // A picker that became key would take the keyboard away from the field's window.
    EXPECT_FALSE(picker()->canBecomeKeyWindow());

    // Off again: hidden without fading, and the delegate hears it.
    recorder->messages.clear();
    firstButton->performClick();
    EXPECT_EQ(firstButton->state(), 0);
    EXPECT_FALSE(picker()->isVisible());
    // A single message also shows that the field keeps the focus, since giving it up would be
    // recorded too.
    EXPECT_EQ(recorder->messages, std::vector<QString>{QStringLiteral("didHideHelpWindowForObject:")});
}

TEST_F(DyMonthWindowControllerTest, ThePickerGrowsOutOfTheFieldToCentreUnderIt)
{
    // The field (20, 60, 100, 22) of a window at (100, 300) is at (120, 360) on the screen.
    firstButton->performClick();
    // No timer has fired since the click, so this is the frame the animation starts from.
    EXPECT_EQ(picker()->frame(), Rect(120, 360, 100, 22)) << "it starts as the field";
    EXPECT_TRUE(picker()->isAnimatingFrame());
    settle();
    // The field's centre is 120 + 100 / 2 = 170, and half the picker's width of 168 less gives x
    // 86. Its top at 359 is one point below the field's lower edge at 360, and the height of 150
    // less gives y 209.
    EXPECT_EQ(picker()->frame(), Rect(86, 209, 168, 150)) << "centred, its top a point below the field";

    // A field near the screen's corner: the picker would open partly off the
    // screen, and is kept on it as every window is.
    const auto [field, button] = otherWindowsField(Rect(0, 10, 200, 60), Rect(0, 5, 100, 22));
    // This field is at (0, 15) on the screen. Centring would give x 50 - 84 = -34 and y 14 - 150 =
    // -136, and both are raised to 0.
    button->performClick();
    settle();
    EXPECT_EQ(picker()->frame(), Rect(0, 0, 168, 150));
    EXPECT_EQ(firstButton->state(), 1) << "a button of another window stays on";
}

TEST_F(DyMonthWindowControllerTest, AFieldWithoutADateOpensOnTheCurrentMonthWithNothingSelected)
{
    // The first field opens January and a day is picked there, so a month or selection left over
    // in the shared view would show up when the empty field opens.
    firstButton->performClick();
    settle();
    pick(day(2005, 1, 5));
    ASSERT_TRUE(monthView()->selectedDate().isValid());
    secondButton->performClick();
    // The month is that of the fixture's clock, which stands at 2005-03-10.
    EXPECT_EQ(shownMonth(), QStringLiteral("2005-03"));
    EXPECT_FALSE(monthView()->selectedDate().isValid());
}

TEST_F(DyMonthWindowControllerTest, TwoButtonsOfOneWindow)
{
    firstButton->performClick();
    settle();
    // Only the messages of the change from one field to the other matter from here on.
    recorder->messages.clear();
    secondButton->performClick();
    EXPECT_EQ(firstButton->state(), 0) << "the other button goes off";
    EXPECT_EQ(secondButton->state(), 1);
    EXPECT_EQ(controller()->control(), second.get());
    EXPECT_TRUE(picker()->isAnimatingFrame()) << "the picker glides to the second field";
    settle();
    // The second field is at x 260 on the screen, so its centre is 310 and the picker's x is 310 -
    // 84 = 226; y is 209 as for the first field.
    EXPECT_EQ(picker()->frame(), Rect(226, 209, 168, 150));
    for (const QString& message : recorder->messages)
        EXPECT_NE(message, QStringLiteral("didHideHelpWindowForObject:")) << "the first field hears no closing";
}

TEST_F(DyMonthWindowControllerTest, APickSetsTheValueTurnsTheButtonOffAndTellsTheDelegate)
{
    firstButton->performClick();
    settle();
    recorder->messages.clear();
    pick(day(2005, 1, 27));
    EXPECT_EQ(firstButton->state(), 0);
    EXPECT_FALSE(picker()->isVisible()) << "gone without fading";
    EXPECT_EQ(first->stringValue(), QStringLiteral("27.01.2005"));
    EXPECT_EQ(first->objectValue().value<CalendarDate>(), day(2005, 1, 27));
    // The new value is reported before the closing.
    EXPECT_EQ(recorder->messages, (std::vector<QString>{QStringLiteral("didSetObjectValue:forObject: 2005-01-27"),
                                                        QStringLiteral("didHideHelpWindowForObject:")}));

    // A pick without a date closes the picker and leaves the value.
    firstButton->performClick();
    // The pick turned the button off, so the click above opens the picker again.
    settle();
    recorder->messages.clear();
    // Posted by hand because a click on a day brings a date with it. The "Window" entry names the
    // picker, so the button accepts the message; with no "Date" entry it just closes.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("DateSelected"), QVariantMap{{QStringLiteral("Window"), platform::toVariant(picker()->weak_from_this().lock())}});
    EXPECT_EQ(firstButton->state(), 0);
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(first->stringValue(), QStringLiteral("27.01.2005"));
    EXPECT_EQ(recorder->messages, std::vector<QString>{QStringLiteral("didHideHelpWindowForObject:")});
}

TEST_F(DyMonthWindowControllerTest, OnlyTheButtonWhoseFieldThePickerServesTakesTheDate)
{
    // Another month control of the field's window picks a day: nothing happens.
    firstButton->performClick();
    settle();
    // This message has a date but names the field's own window instead of the picker. The button
    // has to tell the two apart, or any month control in the window would overwrite the field.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("DateSelected"), QVariantMap{{QStringLiteral("Window"), platform::toVariant(window->weak_from_this().lock())},
                                                    {QStringLiteral("Date"), QVariant::fromValue(day(2005, 2, 2))}});
    EXPECT_EQ(firstButton->state(), 1);
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_EQ(first->stringValue(), QStringLiteral("20.01.2005"));

    // A button of another window left on when the picker moved goes off at
    // the pick, without taking the date.
    const auto [field, button] = otherWindowsField(Rect(450, 300, 200, 60), Rect(10, 20, 100, 22));
    button->performClick();
    settle();
    // Both buttons must be on before the pick, or the check that the first goes off would prove
    // nothing.
    ASSERT_EQ(firstButton->state(), 1);
    // The other field has no date, so the picker opened on March 2005 and the 15th is on show.
    pick(day(2005, 3, 15));
    EXPECT_EQ(button->state(), 0);
    EXPECT_EQ(firstButton->state(), 0);
    EXPECT_EQ(field->stringValue(), QStringLiteral("15.03.2005"));
    EXPECT_EQ(first->stringValue(), QStringLiteral("20.01.2005")) << "not the field of the other window";
}

TEST_F(DyMonthWindowControllerTest, AButtonLeavingItsWindowHidesThePicker)
{
    firstButton->performClick();
    recorder->messages.clear();
    // The fixture's own pointer keeps the button alive after this, so its state can still be read.
    // The picker is still gliding here, and it has to go all the same.
    firstButton->removeFromSuperview();
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(firstButton->state(), 1) << "the button keeps its state";
    EXPECT_TRUE(recorder->messages.empty()) << "the field is not told";
    // An observer left behind would let a button outside the window react to later picks.
    EXPECT_FALSE(platform::NotificationCenter::defaultCenter().hasObserver(firstButton.get()));
}

TEST_F(DyMonthWindowControllerTest, AFieldThatRefusesTheFocusKeepsThePickerClosed)
{
    first->setEditable(false);
    // The button is switched on by the click and must fall back to off when the field cannot take
    // the focus. The delegate hears nothing, not even that the picker is about to show.
    firstButton->performClick();
    EXPECT_EQ(firstButton->state(), 0);
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_TRUE(recorder->messages.empty());
}

TEST_F(DyMonthWindowControllerTest, ThePickerHidesWhileTheApplicationIsInactive)
{
    firstButton->performClick();
    settle();
    platform::ApplicationActivation::setActive(false);
    EXPECT_FALSE(picker()->isVisible());
    platform::ApplicationActivation::setActive(true);
    // Hiding on deactivation is temporary: the picker returns by itself and the button stays on
    // throughout.
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_EQ(firstButton->state(), 1);

    // The fading way out, for callers that ask for it.
    controller()->hideWindowForControl(first.get(), true);
    // Asking for the fade hides nothing yet; the steps come with later timer passes.
    EXPECT_TRUE(picker()->isVisible());
    // From alpha 0.95 the fade takes one pass to start and seven steps, eight in all. The limit of
    // ten ends the loop if the picker stays up.
    for (int step = 0; step < 10 && picker()->isVisible(); ++step)
        platform::Timer::fireDueTimers();
    EXPECT_FALSE(picker()->isVisible());
}

} // namespace
