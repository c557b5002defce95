/*
 * Opens an item's summary for editing in place, types into it, ends the edit, and checks what
 * reaches the document. An edit starts from a double click or from performSummaryAction() and ends
 * by a key, by endEditing() or by a selection posted from elsewhere. The tests then compare
 * m_editing->stored, the notifications in m_changes, the first responder and two undo histories:
 * the document's own and the one shared by text views while they edit. The editor, the recurrence
 * dialog, the inspector and the text undo manager are reached through static accessors, so their
 * state is not bound to one test.
 */
#include "EditingGridFixture.h"

#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/MoveRecurrenceWindowController.h"
#include "daybrook/views/SharedTextViewUndoManager.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/TextView.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"
#include "tests/platform/ui/UITestSupport.h"
#include "daybrook/views/SummaryEditor.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::TextRange;
using platform::TextView;

namespace {

// The inspector: which panes it was asked to show.
class InspectorDouble : public DyInspectorSupport {
public:
    // Does nothing, so a request for the inspector opens no window in a test and leaves no entry
    // in panes.
    void showWindow() override {}
    // Keeps the requests in order with repeats, so comparing with a list of one pane also proves
    // that it was asked for only once.
    void showInspectorByIdentifier(const QString& pane) override { panes << pane; }
    QStringList panes;
};

// Summaries typed on the items of 10 March: "Team meeting" (9-10, the left
// half of the grid beside "Design review") and the locked "Board meeting"
// in a day column's time grid, and the items of a month cell; keys and
// clicks go through the window's queue.
class EventClientViewTextEditingTest : public EditingGridFixture {
protected:
    // The base fixture goes first because openGrid() builds on it. The observer comes last, so
    // that whatever is posted while the grid opens stays out of the counts the tests make.
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        DyInspectorSupport::install(m_inspector);
        openGrid(10);
        // On screen, so that the text edit lays out its scroller.
        m_window->orderFront();
        // Tests that rename the event or have the items rebuilt must fetch this item again by its
        // current summary.
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        m_changes = PostedNotifications::observing(QStringLiteral("EventChanged"));
    }
    // The dialog, the inspector and the text undo manager outlive the fixture; anything left in
    // them would be met by the next test.
    void TearDown() override
    {
        closeAlerts();
        MoveRecurrenceWindowController::sharedController()->close();
        DyInspectorSupport::install(nullptr);
        SharedTextViewUndoManager::shared()->removeAllActions();
    }

    // A double click on the middle of the item's summary in its view.
    void doubleClickSummary(EventClientView& view, EventItem& item)
    {
        platform::Window* window = view.window();
        // Laid out as the window shows it between two inputs.
        window->display();
        // Read only after display(), since a layout may move the item. Mouse events carry window
        // coordinates, hence the conversion to a null view.
        const Rect summary = item.summaryRect();
        const Point at = view.convertPointToView(Point(summary.midX(), summary.midY()), nullptr);
        using platform::EventType;
        // Posts four events: down and up with click count 1, then down and up with click count 2,
        // the order in which a real double click arrives.
        for (int clicks : {1, 2}) {
            for (EventType type : {EventType::LeftMouseDown, EventType::LeftMouseUp})
                window->postEvent(platform::Event::mouseEvent(type, at, 0, 0, window->windowNumber(), clicks));
        }
        // All four events are handled before this returns, so callers can look for the editor
        // right away.
        window->dispatchQueuedEvents();
    }

    // The text view of the edit running in the window, or nullptr.
    static TextView* editedText(platform::Window* window)
    {
        // An editor that has no superview counts as closed, so a non-null result means that an
        // edit is on screen and not merely that an editor object exists for the window.
        const auto editor = std::dynamic_pointer_cast<platform::ClipView>(SummaryEditor::shared().editorForWindow(window));
        return editor && editor->superview() ? dynamic_cast<TextView*>(editor->documentView()) : nullptr;
    }
    // Applies the same superview test as editedText() but gives the surrounding clip view, whose
    // frame is the editor's place in its editing view. The pointer owns nothing, so fetch it again
    // after an edit has ended.
    static platform::View* editor(platform::Window* window)
    {
        const auto editor = SummaryEditor::shared().editorForWindow(window);
        return editor && editor->superview() ? editor.get() : nullptr;
    }

    // The team meeting's editor, open.
    TextView* editTeam()
    {
        doubleClickSummary(*m_grid, *m_team);
        TextView* text = editedText(m_window);
        // An EXPECT, because a gtest ASSERT cannot leave a function that returns a value; callers
        // assert the returned pointer before they use it.
        EXPECT_TRUE(text);
        return text;
    }

    QString summaryOf(const QString& name) { return eventNamed(name)->summary()->string(); }
    void type(const QString& text) { uitest::typeText(*m_window, text); }
    void press(const QString& key, quint32 flags = 0) { uitest::pressKey(*m_window, key, flags); }
    // The history of stored changes. Typing in an open editor must not show up here until the edit
    // is committed.
    platform::UndoManager* documentUndo() { return m_editing->undoManager(); }

    // The month cell of the 10th in a window of its own.
    DayMonthClientView* openMonthCell(const Size& size = Size(220, 200))
    {
        // Also put into m_controllers, since this local pointer ends with the method while the
        // cell stays in the controller's window.
        auto controller = std::make_shared<WindowControllerDouble>(size);
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        // Built on the same day model source as the grid, so an edit made in the cell reaches the
        // events the other checks look at.
        m_cell = CalendarClientView::create<DayMonthView>(Rect(Point(), size), m_model->dayModelForDate(day(2005, 3, 10)),
                                                          CalendarLayout::layoutForTheme("Month", "Vertical"));
        m_cell->setFocus(true);
        controller->window()->contentView()->addSubview(m_cell);
        controller->window()->orderFront();
        // Lays the items out before the caller reads or changes their frames.
        controller->window()->display();
        // The items are found in the cell's list and not in the cell itself, so the list is what
        // callers search and click in.
        return m_cell->itemList();
    }

    const QString kTab = QString(QChar(platform::TabCharacter));
    std::shared_ptr<InspectorDouble> m_inspector = std::make_shared<InspectorDouble>();
    std::shared_ptr<EventItem> m_team;
    std::shared_ptr<PostedNotifications> m_changes;
    // Null until openMonthCell() runs. It keeps the cell alive while a test uses the bare list
    // pointer returned from there.
    std::shared_ptr<DayMonthView> m_cell;
};

TEST_F(EventClientViewTextEditingTest, ADoubleClickOnTheSummaryOpensAnEditorOverTheItem)
{
    TextView* text = editTeam();
    ASSERT_TRUE(text);
    EXPECT_TRUE(SummaryEditor::shared().isEditing());
    EXPECT_EQ(m_window->firstResponder(), text);
    EXPECT_EQ(text->string(), QStringLiteral("Team meeting"));
    // "Team meeting" has 12 characters, so location 12 with length 0 is the place after the last
    // one.
    EXPECT_EQ(text->selectedRange(), (TextRange{12, 0})) << "the caret at the end";
    const Rect editorFrame = editor(m_window)->frame();
    EXPECT_EQ(editor(m_window)->superview(), m_grid.get()) << "the time grid is its own editing view";
    // The two can be compared directly because the editor is a direct subview of the grid. They
    // are equal for a text that fits the item; the tests at the view's edges show how a higher
    // text changes the frame.
    EXPECT_EQ(editorFrame, m_team->editingRect());
    EXPECT_TRUE(m_team->frame().contains(editorFrame));
    EXPECT_TRUE(m_inspector->panes.isEmpty());

    // A new item still named after its kind: typing replaces the whole name.
    press(QStringLiteral("\r"));
    ASSERT_FALSE(SummaryEditor::shared().isEditing());
    // Changed on the event and not through an edit, so the items have to be rebuilt and m_team
    // looked up under the new name before the next double click.
    m_team->event()->setSummary(platform::AttributedString(QStringLiteral("Appointment")));
    m_grid->updateEventItems();
    m_team = itemNamedIn(*m_grid, QStringLiteral("Appointment"));
    text = editTeam();
    ASSERT_TRUE(text);
    // "Appointment" has 11 characters, so the whole name is selected and typing gives "Retro".
    // With the caret at the end it would give "AppointmentRetro".
    EXPECT_EQ(text->selectedRange(), (TextRange{0, 11}));
    type(QStringLiteral("Retro"));
    EXPECT_EQ(text->string(), QStringLiteral("Retro"));
}

TEST_F(EventClientViewTextEditingTest, ALockedOrSmallItemOpensTheDetailPaneInstead)
{
    struct Case {
        const char* name;
        const char* item;
        Size size; // the item's frame size, or the laid-out one when empty
        bool viaDoubleClick;
        bool edits;
    };
    // Each limit is tried from both sides. 49 by 40 fails on the width alone, 150 by 17 on the
    // height alone, and 50 by 18 meets both exactly and edits, so the limits themselves are
    // included. The locked item keeps its laid-out frame, which leaves the lock as the reason.
    const Case cases[] = {
        {"locked", "Board meeting", Size(), false, false},
        {"49 wide", "Lunch with Carla", Size(49, 40), false, false},
        {"17 high", "Lunch with Carla", Size(150, 17), false, false},
        {"50 by 18", "Lunch with Carla", Size(50, 18), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_inspector->panes.clear();
        const auto item = itemNamedIn(*m_grid, QString::fromLatin1(c.item));
        // An empty size has width 0 and leaves the laid-out frame alone.
        if (c.size.width > 0)
            item->setFrame(Rect(item->frame().origin, c.size));
        m_grid->setSelectedItem(item);
        // True whether the editor or the pane opens, so the result cannot tell the two apart; the
        // checks below do.
        EXPECT_TRUE(m_grid->performSummaryAction(item.get()));
        EXPECT_EQ(SummaryEditor::shared().isEditing(), c.edits);
        EXPECT_EQ(m_inspector->panes, c.edits ? QStringList() : QStringList{"Detail"});
        EXPECT_EQ(editedText(m_window) != nullptr, c.edits);
        // Called in every round, also where no edit was started, and must leave no edit running
        // either way.
        m_grid->endEditing();
        EXPECT_FALSE(SummaryEditor::shared().isEditing());
        // Has the items laid out again, so that the frame forced on this one does not reach into
        // the next case.
        m_grid->updateEventItems();
    }

    // In a month cell an item 45 points wide passes the cell's own test
    // (40 points) but not the editor's.
    DayMonthClientView* list = openMonthCell();
    const auto lunch = itemNamedIn(*list, QStringLiteral("Lunch with Carla"));
    m_inspector->panes.clear();
    // Only the width changes. 45 lies between the cell's limit of 40 and the editor's limit of 50,
    // so the cell lets the action through and the list turns it down.
    lunch->setFrame(Rect(lunch->frame().origin, Size(45, lunch->frame().height())));
    EXPECT_TRUE(m_cell->performSummaryAction(lunch.get())) << "the cell hands it to its list";
    // Exactly one request, although both the cell and its list took part in the decision.
    EXPECT_EQ(m_inspector->panes, QStringList{"Detail"});
    EXPECT_FALSE(SummaryEditor::shared().isEditing());
}

TEST_F(EventClientViewTextEditingTest, ReturnCommitsThroughTheDocumentAsOneUndoStep)
{
    // The second edit of the same item starts from the first one's text.
    const std::pair<const char*, const char*> edits[] = {{"Team meeting", " at noon"}, {"Team meeting at noon", " & <co>"}};
    for (const auto& [before, typed] : edits) {
        SCOPED_TRACE(typed);
        // Emptied in each round, so the count of one below belongs to this edit alone.
        m_changes->seen.clear();
        // The second round only finds the item if the first one's text has reached the event.
        m_team = itemNamedIn(*m_grid, QString::fromLatin1(before));
        TextView* text = editTeam();
        ASSERT_TRUE(text);
        // The caret stands at the end, so the text is appended: "Team meeting" becomes "Team
        // meeting at noon".
        type(QString::fromLatin1(typed));
        press(QStringLiteral("\r"));

        EXPECT_FALSE(SummaryEditor::shared().isEditing());
        EXPECT_FALSE(editor(m_window)) << "the editor is taken away";
        EXPECT_NE(m_window->firstResponder(), text);
        // One notification for the whole edit, however many characters were typed. It names the
        // grid as its sender, so observers can tell where the change came from.
        ASSERT_EQ(m_changes->seen.size(), 1u);
        const QVariantMap posted = m_changes->seen[0].objectDictionary();
        EXPECT_EQ(posted.value("Key").toString(), QStringLiteral("summary"));
        EXPECT_EQ(posted.value("Sender").value<platform::ObjectRef>().get(), m_grid.get());
        EXPECT_EQ(platform::fromVariant<std::shared_ptr<Event>>(posted.value("Event")), m_team->event());
        // The event loop's pass between two edits closes the undo group.
        documentUndo()->endAutomaticGroup();
    }
    EXPECT_EQ(m_editing->stored, (QStringList{"Team meeting at noon", "Team meeting at noon & <co>"}))
        << "no line break from the Return";
    EXPECT_FALSE(SharedTextViewUndoManager::shared()->canUndo()) << "typing steps end with the edit";
    // The plain string keeps the ampersand and the angle brackets as typed; they are escaped only
    // in the XML form.
    EXPECT_TRUE(DyXMLAttributedStringRepresentation::xmlStringRepresentation(*m_team->event()->summary())
                    .contains(QStringLiteral("&amp; &lt;co&gt;")))
        << "stored escaped";

    // One Undo of the document takes back one whole summary change.
    const auto team = m_team->event();
    // Two edits with a closed group after each make two steps. The first undo returns to the text
    // after the first edit, the second to "Team meeting", and then nothing is left to undo.
    documentUndo()->undo();
    EXPECT_EQ(team->summary()->string(), QStringLiteral("Team meeting at noon"));
    documentUndo()->undo();
    EXPECT_EQ(team->summary()->string(), QStringLiteral("Team meeting"));
    EXPECT_FALSE(documentUndo()->canUndo());
}

TEST_F(EventClientViewTextEditingTest, LineBreaksStayInTheTextAndTabCommitsWithoutATab)
{
    struct Case {
        const char* name;
        bool enterKeyNewline;
        QString key;
        quint32 flags;
        const char* summary;
    };
    const Case cases[] = {
        {"Shift-Return breaks the line", false, QStringLiteral("\r"), platform::ShiftKeyMask, "Team meeting\nx"},
        {"Return breaks it with EnterKeyNewline", true, QStringLiteral("\r"), 0, "Team meeting\nx"},
        {"Tab commits", false, QString(QChar(platform::TabCharacter)), 0, "Team meetingx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round of the loop, so each case runs under its own value of the setting.
        UserSetting newline(QStringLiteral("EnterKeyNewline"), c.enterKeyNewline);
        // The round before has stored a changed text such as "Team meeting" with an "x" on a
        // second line. Without this reset the lookup by name and the expected text would both be
        // off.
        m_team->event()->setSummary(platform::AttributedString(QStringLiteral("Team meeting")));
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        m_editing->stored.clear();
        TextView* text = editTeam();
        ASSERT_TRUE(text);
        // A line break must leave the edit open, so there the key comes first and the "x" shows
        // where the caret went; Tab then commits. When Tab itself is tested, the "x" has to be
        // typed before it, and "Team meetingx" proves that no tab character got in.
        if (c.key == kTab) {
            type(QStringLiteral("x"));
            press(c.key, c.flags);
        } else {
            press(c.key, c.flags);
            EXPECT_TRUE(SummaryEditor::shared().isEditing()) << "the line break does not end the edit";
            type(QStringLiteral("x"));
            press(kTab);
        }
        EXPECT_FALSE(SummaryEditor::shared().isEditing());
        EXPECT_EQ(m_editing->stored, QStringList{QString::fromUtf8(c.summary)});
    }
}

TEST_F(EventClientViewTextEditingTest, AnEmptyOrUnchangedTextStoresAndPostsNothing)
{
    struct Case {
        const char* name;
        // Changes the open text only; the loop sends the Return that ends the edit.
        std::function<void(TextView&)> edit;
    };
    const Case cases[] = {
        {"emptied", [this](TextView& text) {
             // With everything selected, one delete empties the text. Committing an empty text
             // leaves the old summary in place.
             text.selectAll(nullptr);
             press(QString(QChar(platform::DeleteCharacter)));
         }},
        {"typed and taken back", [this](TextView&) {
             // Two real changes that cancel out: what counts at the commit is the resulting text
             // and not that keys were pressed.
             type(QStringLiteral("x"));
             press(QString(QChar(platform::DeleteCharacter)));
         }},
        {"retyped", [this](TextView& text) {
             // The typed text replaces the selection, so the result equals the old summary
             // although every character is new.
             text.selectAll(nullptr);
             type(QStringLiteral("Team meeting"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView* text = editTeam();
        ASSERT_TRUE(text);
        c.edit(*text);
        press(QStringLiteral("\r"));
        EXPECT_FALSE(SummaryEditor::shared().isEditing());
        EXPECT_EQ(summaryOf(QStringLiteral("Team meeting")), QStringLiteral("Team meeting"));
    }
    // Nothing clears these lists inside the loop, so the checks cover all three cases together.
    EXPECT_TRUE(m_changes->seen.empty());
    EXPECT_TRUE(m_editing->stored.isEmpty());
    EXPECT_FALSE(documentUndo()->canUndo());
}

TEST_F(EventClientViewTextEditingTest, TypingIsUndoneInTheTextViewWhileItEdits)
{
    TextView* text = editTeam();
    ASSERT_TRUE(text);
    // While the edit runs the window answers with the text views' manager; after the Return below
    // it answers with the document's again.
    EXPECT_EQ(SharedTextViewUndoManager::undoManagerForWindow(m_window), SharedTextViewUndoManager::shared().get());
    type(QStringLiteral(" 2"));
    // Undo takes back a whole group, so the one opened by the typing is closed here, as no event
    // loop pass does it between these lines.
    SharedTextViewUndoManager::shared()->endAutomaticGroup();
    // Sent as an action to the first responder, which is the text view during an edit, so the
    // text's history answers and not the document's.
    ASSERT_TRUE(m_window->firstResponder()->tryToPerform(QStringLiteral("undo:"), nullptr));
    EXPECT_EQ(text->string(), QStringLiteral("Team meeting"));
    EXPECT_FALSE(documentUndo()->canUndo()) << "the document's history is not touched";
    ASSERT_TRUE(m_window->firstResponder()->tryToPerform(QStringLiteral("redo:"), nullptr));
    EXPECT_EQ(text->string(), QStringLiteral("Team meeting 2"));

    // Commits the text as redo left it, so the document stores "Team meeting 2" once and the
    // typing history is gone.
    press(QStringLiteral("\r"));
    EXPECT_FALSE(SharedTextViewUndoManager::shared()->canUndo());
    EXPECT_EQ(SharedTextViewUndoManager::undoManagerForWindow(m_window), documentUndo());
    EXPECT_EQ(m_editing->stored, QStringList{"Team meeting 2"});
}

TEST_F(EventClientViewTextEditingTest, ALongTextGrowsInsideTheUnchangedEditorUntilTheScrollerShows)
{
    TextView* text = editTeam();
    ASSERT_TRUE(text);
    const Rect frame = editor(m_window)->frame();
    // The laid-out height of the text before typing, kept to show later that the text grew while
    // the frame did not.
    const double height = text->textEdit()->document()->size().height();
    const QScrollBar* scroller = text->textEdit()->verticalScrollBar();
    // isVisibleTo() asks whether the scroller would show if the text edit did, so the answer does
    // not depend on the windows around it.
    EXPECT_FALSE(scroller->isVisibleTo(text->textEdit()));

    type(QStringLiteral(" with"));
    EXPECT_FALSE(scroller->isVisibleTo(text->textEdit())) << "the text still fits the item";
    // Too long for one line at the editor's width, so the text wraps and gains height.
    type(QStringLiteral(" the whole team and the guests from the other office"));
    EXPECT_EQ(editor(m_window)->frame(), frame) << "the editor keeps its frame";
    EXPECT_GT(text->textEdit()->document()->size().height(), height);
    EXPECT_TRUE(scroller->isVisibleTo(text->textEdit())) << "shown once the text is as high as the item";
}

TEST_F(EventClientViewTextEditingTest, AnEditorAtTheRightEdgeOfItsViewIsCutThere)
{
    // "Design review" takes the right half up to the grid's edge; a text
    // higher than the item opens the editor wider by a scroller.
    const auto review = itemNamedIn(*m_grid, QStringLiteral("Design review"));
    // The test only means something if the item touches the grid's edge, so this is asserted
    // before anything opens.
    ASSERT_EQ(review->frame().maxX(), m_grid->bounds().maxX());
    // Twelve repeats make a text that is too high from the start. The editor therefore takes its
    // size from it on opening, unlike the test above, where the text grows inside a frame already
    // set.
    review->event()->setSummary(platform::AttributedString(QString(QStringLiteral("Design review ")).repeated(12)));
    m_grid->setSelectedItem(review);
    m_grid->performSummaryAction(review.get());
    ASSERT_TRUE(editor(m_window));
    // The extra width for the scroller would reach past the grid, so the right side stops at the
    // bounds.
    EXPECT_EQ(editor(m_window)->frame().maxX(), m_grid->bounds().maxX());
    EXPECT_GT(editor(m_window)->frame().height(), review->editingRect().height()) << "as high as its text";
    EXPECT_TRUE(editedText(m_window)->textEdit()->verticalScrollBar()->isVisibleTo(editedText(m_window)->textEdit()));
}

TEST_F(EventClientViewTextEditingTest, AnEditorAtTheEndOfItsViewIsCutThere)
{
    // "Night shift" runs from 22:00 to the end of the grid at midnight; a
    // text higher than the item asks for an editor reaching past that end.
    platform::ClipView* clip = clipOf(*m_grid);
    // The grid's height less the visible height is the furthest scroll position; a grid 1000 high
    // in a clip 400 high would go to 600. The item at the end of the day is then in view.
    clip->scrollToPoint(Point(0, m_grid->bounds().height() - clip->bounds().height()));
    const auto night = itemNamedIn(*m_grid, QStringLiteral("Night shift"));
    night->event()->setSummary(platform::AttributedString(QString(QStringLiteral("Night shift ")).repeated(16)));
    m_grid->setSelectedItem(night);
    m_grid->performSummaryAction(night.get());
    platform::View* open = editor(m_window);
    ASSERT_TRUE(open);
    // Only the lower end gives way; the editor is not moved up to make room for its text.
    EXPECT_EQ(open->frame().y(), night->editingRect().y()) << "the editor starts on the item";
    EXPECT_EQ(open->frame().maxY(), m_grid->bounds().maxY());
    EXPECT_LT(open->frame().height(), editedText(m_window)->textEdit()->document()->size().height()) << "cut short of its text";
}

// Ending from outside without an edit: a view whose day is no longer
// selected gives its keyboard focus up; a selected day, or a view without
// the focus, leaves the focus where it is. A deselection through the
// selection does the same, and selecting the day again takes the focus back.
TEST_F(EventClientViewTextEditingTest, EndingWithoutAnEditTakesTheFocusFromADayNoLongerSelected)
{
    // A second view that can take the keyboard focus, for the case in which the grid does not have
    // it.
    const auto other = std::make_shared<TextView>(Rect(0, 0, 60, 20));
    m_window->contentView()->addSubview(other);
    struct Case {
        const char* name;
        bool gridFocused;
        bool daySelected;
        bool focusStays;
    };
    // The focus moves in one combination only: the grid has it and its day is not selected.
    const Case cases[] = {
        {"the selected day's view", true, true, true},
        {"a day no longer selected", true, false, false},
        {"another view has the focus", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The qualified call goes straight to CalendarClientView's version, past any override. The
        // plain calls after the loop are the ones expected to move the focus.
        m_grid->CalendarClientView::setSelected(c.daySelected);
        // The cast gives both branches of the conditional one pointer type.
        platform::Responder* focus = c.gridFocused ? static_cast<platform::Responder*>(m_grid.get()) : other.get();
        ASSERT_TRUE(m_window->makeFirstResponder(focus));
        // No edit is open here, so the only thing to observe is what happens to the focus.
        m_grid->endEditing();
        EXPECT_EQ(m_window->firstResponder() == focus, c.focusStays);
    }

    m_grid->setSelected(true);
    ASSERT_EQ(m_window->firstResponder(), m_grid.get()) << "a selected day takes the focus";
    m_grid->setSelected(false);
    EXPECT_NE(m_window->firstResponder(), m_grid.get());
    m_grid->setSelected(true);
    EXPECT_EQ(m_window->firstResponder(), m_grid.get());
    other->removeFromSuperview();
}

TEST_F(EventClientViewTextEditingTest, AnOccurrenceGoesToTheDialogAndTheFirstOfASeriesToTheAlert)
{
    // A later occurrence: the dialog, which changes this one occurrence.
    openGrid(22);
    // The 22nd is fourteen days after the series' first day, the 8th, so the edit concerns one
    // occurrence and not the series.
    auto yoga = itemNamedIn(*m_grid, QStringLiteral("Yoga"));
    doubleClickSummary(*m_grid, *yoga);
    ASSERT_TRUE(editedText(m_window));
    type(QStringLiteral(" outside"));
    press(QStringLiteral("\r"));
    auto& dialog = *MoveRecurrenceWindowController::sharedController();
    // The Return ends the typing but not the change: the new text waits in the dialog's record
    // until a button is pressed.
    ASSERT_TRUE(dialog.hasRecord());
    EXPECT_TRUE(m_editing->stored.isEmpty()) << "nothing before the answer";
    dialog.buttonForAction(QStringLiteral("changeThisEvent:"))->performClick();
    // The occurrence becomes an inserted event with the new summary and its old hour, entered for
    // the occurrence at 18:00 on the 22nd.
    EXPECT_EQ(m_editing->inserts, QStringList{"Yoga outside 22 18:00-19:00 for 22 18:00"});
    EXPECT_EQ(summaryOf(QStringLiteral("Yoga")), QStringLiteral("Yoga")) << "the series keeps its summary";

    // The series' first day: the question, then the whole series.
    openGrid(8);
    // Still found as "Yoga", because the first part changed a single occurrence.
    yoga = itemNamedIn(*m_grid, QStringLiteral("Yoga"));
    doubleClickSummary(*m_grid, *yoga);
    ASSERT_TRUE(editedText(m_window));
    type(QStringLiteral(" class"));
    press(QStringLiteral("\r"));
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), QStringLiteral("Changing a recurring event"));
    ASSERT_TRUE(pressAlertButton(alerts[0], QStringLiteral("Change All")));
    // The answer is handled in the event loop, so the loop runs until something is stored; the
    // assertion fails if that does not happen.
    ASSERT_TRUE(runUntil([&] { return !m_editing->stored.isEmpty(); }));
    // " class" is added to the series' own summary; the " outside" of the changed occurrence does
    // not appear in it.
    EXPECT_EQ(m_editing->stored, QStringList{"Yoga class"});
}

TEST_F(EventClientViewTextEditingTest, ASelectionPostedByTheEventListCommitsToTheEditedItem)
{
    TextView* text = editTeam();
    ASSERT_TRUE(text);
    type(QStringLiteral(" moved"));
    // The event list of the same window selects another item.
    auto eventList = std::make_shared<platform::Object>();
    const auto lunch = eventNamed(QStringLiteral("Lunch with Carla"));
    // The sender is an object other than the grid, and the window is the grid's own, so the grid
    // has to follow the selection.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("EventSelected"),
        QVariantMap{{"Sender", QVariant::fromValue(eventList)}, {"Window", ref(m_window)}, {"Event", platform::toVariant(lunch)}});

    EXPECT_FALSE(SummaryEditor::shared().isEditing());
    // The edit must be committed before the selection changes. In the other order the typed text
    // could land on the newly selected lunch, which the next check rules out.
    EXPECT_EQ(m_editing->stored, QStringList{"Team meeting moved"});
    EXPECT_EQ(lunch->summary()->string(), QStringLiteral("Lunch with Carla"));
    ASSERT_TRUE(m_grid->selectedItem());
    EXPECT_EQ(m_grid->selectedItem()->event(), lunch) << "the selection follows the list after the commit";
}

TEST_F(EventClientViewTextEditingTest, AMonthCellEditsInItsList)
{
    DayMonthClientView* list = openMonthCell();
    platform::Window* window = list->window();
    ASSERT_TRUE(window->makeFirstResponder(list));
    const auto lunch = itemNamedIn(*list, QStringLiteral("Lunch with Carla"));
    // Below 50 by 18 the double click would open the detail pane, so a failure here points to the
    // layout and not to the editor.
    ASSERT_GE(lunch->frame().width(), 50);
    ASSERT_GE(lunch->frame().height(), 18);
    doubleClickSummary(*list, *lunch);
    TextView* text = editedText(window);
    ASSERT_TRUE(text);
    // Compared with editingView() and not with the list itself, since a list may name another view
    // to hold its editor.
    EXPECT_EQ(editor(window)->superview(), list->editingView());
    // type() and press() send to the grid's window, so the cell's window is passed here
    // explicitly.
    uitest::typeText(*window, QStringLiteral("!"));
    uitest::pressKey(*window, QStringLiteral("\r"));
    EXPECT_EQ(m_editing->stored, QStringList{"Lunch with Carla!"});
    ASSERT_EQ(m_changes->seen.size(), 1u);
    // The cell's window has the same document, so the change sits in the history that
    // documentUndo() returns.
    documentUndo()->undo();
    EXPECT_EQ(lunch->event()->summary()->string(), QStringLiteral("Lunch with Carla"));
}

TEST_F(EventClientViewTextEditingTest, AnOpenEditorIsDrawnOverItsItem)
{
    TextView* text = editTeam();
    ASSERT_TRUE(text);
    type(QStringLiteral(" now"));
    // The grid is flipped: its picture's rows run down its y.
    const QImage image = m_grid->renderToImage();
    uitest::savePNG(image, QStringLiteral("summary-editor"));
    const Rect frame = editor(m_window)->frame();
    const Rect item = m_team->frame();
    // Qt's lightness runs from 0 for black to 255 for white; coordinates are cut to whole pixels.
    const auto lightness = [&](double x, double y) { return image.pixelColor(int(x), int(y)).lightness(); };

    // Taken 4 points inside the lower right corner, away from the text, which begins at the upper
    // left.
    EXPECT_GT(lightness(frame.maxX() - 4, frame.maxY() - 4), 240) << "the editor's white ground covers the item";
    // Looks for the darkest of 39 by 13 samples in the upper left corner. One dark pixel is
    // enough, so the exact place of the letters does not matter.
    int darkest = 255;
    for (double x = frame.x() + 1; x < frame.x() + 40; ++x)
        for (double y = frame.y() + 1; y < frame.y() + 14; ++y)
            darkest = std::min(darkest, lightness(x, y));
    EXPECT_LT(darkest, 128) << "the text is drawn in the editor";
    // Leaves a strip of more than 4 points beside the editor, so the sample 2 points into the item
    // cannot fall on the editor.
    ASSERT_GT(frame.x() - item.x(), 4);
    EXPECT_LT(lightness(item.x() + 2, item.midY()), 235) << "the item shows left of the editor";
}

} // namespace
