#include "InspectorTimeFixture.h"

#include "daybrook/inspector/InspectorToDoController.h"

#include <QFile>

namespace {

// Drawn in a run of its own, as the other drawing tests of the panes: the
// drawn text's font caches would show as leaks of the other tests.
class InspectorTimePaneDrawingTest : public InspectorTimeFixture {
public:
    void SetUp() override
    {
        // The to-dos of the March 2005 fixture calendar the item views draw.
        QFile todos(QStringLiteral(DY_TEST_DATA_DIR "/views/March2005.calendar/todos.xml"));
        ASSERT_TRUE(todos.open(QIODevice::ReadOnly));
        QString items = QString::fromUtf8(todos.readAll());
        items = items.mid(items.indexOf(QStringLiteral("<todos>")) + 7);
        items = items.left(items.indexOf(QStringLiteral("</todos>")));
        setUpItems(QString(), items);
    }
};

const platform::Color kBehind = platform::Color::grayColor();

QImage drawn(platform::View& view) { return view.renderToImage(view.bounds(), 1.0, kBehind); }

// Something is drawn at the point (the view behind does not show).
::testing::AssertionResult drawnAt(const QImage& image, const platform::Point& point)
{
    if (uitest::pixelIs(image, int(point.x), int(point.y), kBehind, 12))
        return ::testing::AssertionFailure() << "nothing drawn at " << point.x << ", " << point.y;
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult behindAt(const QImage& image, const platform::Point& point)
{
    return uitest::pixelIs(image, int(point.x), int(point.y), kBehind, 12);
}
// The dark pixels in the rect: drawn text.
int darkPixels(const QImage& image, const platform::Rect& rect)
{
    int dark = 0;
    for (int y = int(rect.origin.y); y < int(rect.maxY()) && y < image.height(); ++y)
        for (int x = int(rect.origin.x); x < int(rect.maxX()) && x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}
platform::Point centre(const platform::Rect& rect) { return platform::Point(rect.midX(), rect.midY()); }
// A point inside the field, a few points from its right edge, where its
// text does not reach.
platform::Point fieldEnd(const platform::Rect& rect) { return platform::Point(rect.maxX() - 4, rect.midY()); }

// The pane in its three kinds of layout: "Hour duration" with every row,
// all day with the dates alone, no duration with the menu alone.
TEST_F(InspectorTimePaneDrawingTest, ThePaneInItsModes)
{
    const auto todo = item("views-0102");
    ASSERT_TRUE(todo);
    InspectorTimeController& pane = show(todo);
    ASSERT_EQ(pane.selectedDurationType(), InspectorTimeController::HourTag);
    const QImage hour = drawn(*pane.contentView());
    uitest::savePNG(hour, QStringLiteral("time-pane-mode-1"));
    for (platform::TextField* field : std::initializer_list<platform::TextField*>{
             pane.startDateField, pane.startTimeField, pane.endDateField, pane.endTimeField}) {
        SCOPED_TRACE(field->stringValue().toStdString());
        EXPECT_TRUE(uitest::pixelIs(hour, int(fieldEnd(field->frame()).x), int(fieldEnd(field->frame()).y),
                                    platform::Color::whiteColor(), 16));
        EXPECT_GT(darkPixels(hour, field->frame()), 10) << "its text";
    }
    for (platform::View* control : std::initializer_list<platform::View*>{
             pane.startTimeStepper, pane.endTimeStepper, pane.clockView, pane.timezoneButton, pane.durationType})
        EXPECT_TRUE(drawnAt(hour, centre(control->frame()))) << control->className().toStdString();
    // Between the rows and left of the clock nothing is drawn.
    EXPECT_TRUE(behindAt(hour, platform::Point(pane.startTimeField->frame().midX(),
                                               (pane.startTimeField->frame().maxY() + pane.endTimeField->frame().origin.y) / 2)));

    // All day: the dates, no times, no clock, no zone row.
    ASSERT_TRUE(todo);
    choose(InspectorTimeController::AllDayTag);
    ASSERT_EQ(pane.selectedDurationType(), InspectorTimeController::AllDayTag);
    const QImage allDay = drawn(*pane.contentView());
    uitest::savePNG(allDay, QStringLiteral("time-pane-mode-2"));
    for (platform::TextField* field : std::initializer_list<platform::TextField*>{pane.startDateField, pane.endDateField}) {
        EXPECT_TRUE(uitest::pixelIs(allDay, int(fieldEnd(field->frame()).x), int(fieldEnd(field->frame()).y),
                                    platform::Color::whiteColor(), 16));
        EXPECT_GT(darkPixels(allDay, field->frame()), 10);
    }
    for (platform::View* hidden : std::initializer_list<platform::View*>{pane.startTimeField, pane.startTimeStepper, pane.clockView})
        EXPECT_TRUE(behindAt(allDay, centre(hidden->frame()))) << hidden->className().toStdString();
    EXPECT_LT(allDay.height(), pane.timezoneButton->frame().origin.y);

    // No duration: the menu alone.
    choose(InspectorTimeController::NoneTag);
    const QImage none = drawn(*pane.contentView());
    uitest::savePNG(none, QStringLiteral("time-pane-mode-8"));
    EXPECT_TRUE(drawnAt(none, centre(pane.durationType->frame())));
    EXPECT_GT(darkPixels(none, pane.durationText->frame()), 10) << "the menu's label";
    EXPECT_LT(none.height(), pane.startDateField->frame().maxY());
    EXPECT_TRUE(behindAt(none, platform::Point(pane.startDateField->frame().midX(), none.height() - 2)));
}

// The whole Details page of a to-do of the fixture: its panes one under
// the other, the time pane's fields and the due date filled in.
TEST_F(InspectorTimePaneDrawingTest, TheDetailsPageOfAToDo)
{
    const auto todo = item("views-0102");
    ASSERT_TRUE(todo);
    InspectorTimeController& pane = show(todo);
    auto* details = dynamic_cast<InspectorDetailController*>(m_inspector->currentInspector());
    ASSERT_TRUE(details);
    auto* due = dynamic_cast<InspectorToDoController*>(details->todoController());
    ASSERT_TRUE(due);
    platform::View& page = *details->contentView();
    const QImage image = drawn(page);
    uitest::savePNG(image, QStringLiteral("details-page-todo"));
    // A view's frame in the image's pixels (rows from the top).
    const auto onPage = [&](platform::View* view) {
        platform::Rect rect = view->superview()->convertRectToView(view->frame(), &page);
        if (!page.isFlipped())
            rect.origin.y = page.bounds().size.height - rect.maxY();
        return rect;
    };
    // The time pane's fields with their times, 11:00 to 11:30.
    EXPECT_EQ(fields(), QStringLiteral("2005-03-10 11:00 / 2005-03-10 11:30"));
    for (platform::TextField* field : std::initializer_list<platform::TextField*>{pane.startTimeField, pane.endTimeField}) {
        const platform::Rect shown = onPage(field);
        EXPECT_TRUE(uitest::pixelIs(image, int(fieldEnd(shown).x), int(fieldEnd(shown).y), platform::Color::whiteColor(), 16));
        EXPECT_GT(darkPixels(image, shown), 10);
    }
    EXPECT_TRUE(drawnAt(image, centre(onPage(pane.clockView))));
    // The due date under the time pane, with its date.
    ASSERT_TRUE(due->expirationField());
    const platform::Rect dueField = onPage(due->expirationField());
    EXPECT_GT(dueField.origin.y, onPage(pane.timezoneButton).maxY()) << "the to-do pane below the time pane";
    EXPECT_GT(darkPixels(image, dueField), 10);
    EXPECT_TRUE(drawnAt(image, centre(onPage(due->expirationButton()))));
    // The summary at the top.
    auto* summary = details->summaryController();
    ASSERT_TRUE(summary && summary->contentView());
    EXPECT_LT(onPage(summary->contentView().get()).maxY(), onPage(pane.durationType).origin.y);
}

} // namespace
