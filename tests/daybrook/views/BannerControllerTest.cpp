/*
 * Drives the shared banner, a panel that edits an event's summary or note beside its item, with
 * keys and clicks, and checks where it goes, how it fades and what it commits. open() sets the
 * event, toggles the panel at its item and lets the timers settle; type and key then act on the
 * panel. A commit shows in three places: the steps of BannerDocument, the "EventChanged"
 * notifications in m_changes, and the event itself. The controller outlives a single test, so
 * resetBanner runs both before and after each one.
 */
#include "EditingGridFixture.h"

#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "DyXMLInterface/ui/DyXMLDrawnAttachmentCell.h"
#include "tests/DyXMLInterface/RichTextTree.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/EventItemCommands.h"
#include "platform/core/Log.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextView.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A value that is not set reads as "(none)", so the tests can tell it from an empty text.
QString textOf(const Event& event, const QString& key)
{
    const auto value = platform::fromVariant<std::optional<platform::AttributedString>>(event.valueForKey(key));
    return value ? value->string() : QStringLiteral("(none)");
}

// A document that also records the changes of one value: the value as it
// stands when the undo step is recorded, and the value written.
class BannerDocument : public EditingDocumentDouble {
public:
    using EditingDocumentDouble::updateEvent;
    // Runs before the event is changed, so textOf still gives the old value: the one an undo has
    // to bring back.
    void willUpdateEventKey(const std::shared_ptr<Event>& event, const QString& key) override
    {
        steps << QStringLiteral("will %1 '%2'").arg(key, textOf(*event, key));
    }
    // Records the summary whichever key was changed, so after an edit of the note this step shows
    // the unchanged summary. The using declaration above keeps other updateEvent overloads of the
    // base from being hidden by this one.
    void updateEvent(const std::shared_ptr<Event>& event) override
    {
        steps << QStringLiteral("update '%1'").arg(textOf(*event, QStringLiteral("summary")));
    }
    QStringList steps;
};

// The shared banner over the calendar window of 10 March (the main window,
// its document records the changes), with a fixed clock: its timers fire
// when the test moves the clock on.
class BannerControllerTest : public EditingGridFixture {
protected:
    std::shared_ptr<EditingDocumentDouble> makeDocument() override
    {
        // Kept under its own type as well, since the tests need steps, which the base's type
        // lacks.
        m_banner_document = std::make_shared<BannerDocument>();
        return m_banner_document;
    }

    void SetUp() override
    {
        EditingGridFixture::SetUp();
        // The base's SetUp has to come first; the grid and its window are built on what it
        // prepares.
        m_grid = gridOn<MoveRecordingGrid>(10);
        m_window = m_grid->window();
        m_window->makeKeyAndOrderFront();
        m_window->display();

        // A bare pointer is enough: the shared controller keeps itself and its panel alive beyond
        // the test.
        m_banner = BannerController::sharedBannerController().get();
        m_panel = m_banner->panel();
        resetBanner();
        // Serves only as the key of the registration. The callback holds this, so TearDown has to
        // remove it before the fixture goes.
        m_observer = std::make_shared<platform::Object>();
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, QStringLiteral("EventChanged"), QVariant(),
            [this](const platform::Notification& n) { m_changes.push_back(n.objectDictionary()); });
    }
    void TearDown() override
    {
        // Removed before the banner is reset, so nothing the reset might post is recorded any
        // more.
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        resetBanner();
        // What the panel's ordering posted is delivered now, not in the next
        // test of the process, where a late activation closed its context menu.
        QCoreApplication::processEvents();
        EditingGridFixture::TearDown();
    }

    void resetBanner()
    {
        // The timers go first, so that a move or fade still pending cannot act on the panel after
        // it has been put back.
        m_banner->releaseTimer();
        m_banner->releaseAnimationTimer();
        m_panel->orderOut();
        // The maximum is lifted before the frame is set, as one test leaves 400 x 300 there. The
        // frame then gives the 220 x 64 that the placement tests start from.
        m_panel->setMaxSize(Size(16777215, 16777215));
        m_panel->setFrame(Rect(300, 300, 220, 64));
        // Back to editing the summary, since some tests switch the banner to the note with
        // setEditNote.
        m_banner->setEditSummary(nullptr);
        m_banner->setEvent(nullptr);
    }

    // Fires what is due now, then moves the clock on in steps of 0.05 s
    // until the panel's frame rests.
    void settle()
    {
        // The move waits for a timer that is already due, so it has to fire before
        // isAnimatingFrame can be true. Forty steps of 50 ms end the loop after 2 seconds of the
        // test's clock, even if the panel should not come to rest.
        platform::Timer::fireDueTimers();
        for (int step = 0; step < 40 && m_panel->isAnimatingFrame(); ++step) {
            m_clock.advance(50);
            platform::Timer::fireDueTimers();
        }
    }

    // The banner open on the item of the event, in the grid.
    void open(const std::shared_ptr<Event>& event)
    {
        m_banner->setEvent(event);
        // The item is looked up by the event's summary. An event without such an item in the grid
        // gets a fixed rect, so it can still be opened.
        const auto item = itemNamedIn(*m_grid, event->summary()->string());
        m_banner->toggleWindowWithFrame(item ? item->frame() : Rect(30, 400, 100, 40), Size(), m_grid.get());
        settle(); // a shown panel moves on the next pass
        // A failed ASSERT leaves only this helper, so the calling test goes on after it.
        ASSERT_TRUE(m_panel->isVisible());
        ASSERT_EQ(m_panel->firstResponder(), m_banner->textView());
    }

    void key(const QString& characters, quint32 flags = 0) { uitest::pressKey(*m_panel, characters, flags); }
    void type(const QString& text) { uitest::typeText(*m_panel, text); }

    std::shared_ptr<BannerDocument> m_banner_document;
    BannerController* m_banner = nullptr;
    platform::Panel* m_panel = nullptr;
    std::shared_ptr<platform::Object> m_observer;
    std::vector<QVariantMap> m_changes;
};

TEST_F(BannerControllerTest, ThePanelGoesBelowOrBesideTheItem)
{
    // Screen rects (y up) of items; the panel is 220 × 64 and at least 160 wide.
    struct Case {
        const char* name;
        Rect item;
        Rect panel;
    };
    // The origin is the lower left corner. Below: the panel's top is at 500 - 1 = 499, so its
    // origin is 499 - 64 = 435. Beside: x is 100 + 100 + 1 = 201, and the top is one under the
    // item's 550, giving 549 - 64 = 485. The 300-wide item widens the panel to its own width,
    // while a 100-wide one leaves it at 220.
    const Case cases[] = {
        {"20 high: below, its top 1 below the item", Rect(100, 500, 100, 20), Rect(100, 435, 220, 64)},
        {"50 high and narrow: to the right, tops 1 apart", Rect(100, 500, 100, 50), Rect(201, 485, 220, 64)},
        {"wide: below, as wide as the item", Rect(100, 500, 300, 50), Rect(100, 435, 300, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_banner->frameForScreenRect(c.item), c.panel);
    }

    // From a view's rect: its lower left corner in the screen.
    const Rect item(30, 365, 100, 20);
    m_banner->toggleWindowWithFrame(item, Size(400, 300), m_grid.get());
    const Rect base = m_grid->convertRectToView(item, nullptr);
    const Point corner = m_window->convertBaseToScreen(base.origin);
    // 65 is the gap of 1 plus the panel's height of 64, taken down from the item's lower edge in
    // the screen's upward y.
    EXPECT_EQ(m_panel->frame(), Rect(corner.x, corner.y - 65, 220, 64));
    EXPECT_EQ(m_panel->maxSize(), Size(400, 300)) << "a maximum size with both sides given";
    EXPECT_DOUBLE_EQ(m_panel->alphaValue(), BannerController::FullAlpha);
}

TEST_F(BannerControllerTest, ASecondToggleMovesThePanelOnTheNextPassOfTheLoop)
{
    // The first toggle shows the panel at once. While it is visible, another toggle only notes the
    // new place and leaves the move to a timer, so several in one pass need not each move it.
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    m_banner->setEvent(team);
    m_banner->toggleWindowWithFrame(Rect(30, 365, 100, 20), Size(), m_grid.get());
    const Rect first = m_panel->frame();
    EXPECT_TRUE(m_panel->isVisible()) << "shown at once";

    m_banner->toggleWindowWithFrame(Rect(30, 465, 100, 20), Size(), m_grid.get());
    EXPECT_EQ(m_panel->frame(), first) << "nothing moves before the next pass";
    EXPECT_TRUE(BannerController::isMovePending());
    platform::Timer::fireDueTimers();
    EXPECT_FALSE(BannerController::isMovePending());
    EXPECT_TRUE(m_panel->isAnimatingFrame()) << "it glides";
    settle();
    // The second rect lies 100 further down the grid, whose y grows downwards, so on the screen
    // the panel ends 100 lower.
    EXPECT_EQ(m_panel->frame(), first.offsetBy(0, -100));
}

TEST_F(BannerControllerTest, AFadeGoesThroughItsAlphasAndOrdersThePanelOut)
{
    open(eventNamed(QStringLiteral("Team meeting")));
    m_banner->fadeOutWindow();
    EXPECT_TRUE(BannerController::isFading());
    // The first pass only begins the fade: the alpha is still the full 0.95. The clock stands
    // still in this test, so each later call of fireDueTimers is one step.
    platform::Timer::fireDueTimers(); // the start
    EXPECT_FLOAT_EQ(m_panel->alphaValue(), 0.95f);
    // Were this second request taken, it would show in the alphas below as a restart or as extra
    // steps.
    m_banner->fadeOutWindow();        // while fading: nothing new

    std::vector<double> alphas;
    for (int tick = 0; tick < 4 && m_panel->isVisible(); ++tick) {
        platform::Timer::fireDueTimers();
        alphas.push_back(std::round(m_panel->alphaValue() * 100) / 100);
    }
    // Each step takes 0.24 off: 0.95, 0.71, 0.47, 0.23. The fourth would pass zero and ends at 0,
    // where the panel is ordered out. The values are rounded to two places because they are
    // floating-point results.
    EXPECT_EQ(alphas, (std::vector<double>{0.71, 0.47, 0.23, 0.0}));
    EXPECT_FALSE(m_panel->isVisible()) << "ordered out on the fourth tick";
    EXPECT_FALSE(BannerController::isFading());

    // A show during a fade stops it at full alpha.
    open(eventNamed(QStringLiteral("Team meeting")));
    m_banner->fadeOutWindow();
    platform::Timer::fireDueTimers();
    // The first pass begins the fade and the second takes one step, to 0.71, so the show below
    // meets a fade already under way.
    platform::Timer::fireDueTimers();
    ASSERT_LT(m_panel->alphaValue(), 0.9);
    m_banner->toggleWindowWithFrame(Rect(30, 365, 100, 20), Size(), m_grid.get());
    EXPECT_FALSE(BannerController::isFading());
    settle();
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_FLOAT_EQ(m_panel->alphaValue(), 0.95f);
}

TEST_F(BannerControllerTest, TabAndReturnCommitThroughTheDocument)
{
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    for (const QString& commitKey : {QStringLiteral("\t"), QStringLiteral("\r")}) {
        SCOPED_TRACE(commitKey == "\t" ? "Tab" : "Return");
        // Read anew in each round, since the second one starts from the text that the first
        // committed. The steps and notifications are cleared for the same reason, so their counts
        // hold for one commit.
        const QString before = textOf(*team, QStringLiteral("summary"));
        m_banner_document->steps.clear();
        m_changes.clear();
        open(team);
        type(QStringLiteral(" <b> & co"));
        EXPECT_TRUE(m_banner->textView()->canUndo());
        key(commitKey);
        const QString after = before + QStringLiteral(" <b> & co");
        // The order matters: the document hears of the change while the event still has its old
        // text, and is told to update once the new text is in.
        EXPECT_EQ(m_banner_document->steps, (QStringList{QStringLiteral("will summary '%1'").arg(before),
                                                         QStringLiteral("update '%1'").arg(after)}))
            << "the undo step records the value before the change";
        EXPECT_EQ(textOf(*team, QStringLiteral("summary")), after) << "no tab or line break in the text";
        ASSERT_EQ(m_changes.size(), 1u);
        EXPECT_EQ(platform::fromVariant<std::shared_ptr<Event>>(m_changes[0].value("Event")), team);
        EXPECT_EQ(m_changes[0].value("Key").toString(), QStringLiteral("summary"));
        // The delegate is cast across to Object because the sender arrives as one; the pointers
        // then show whether it is the same object.
        EXPECT_EQ(platform::objectFromVariant(m_changes[0].value("Sender")).get(),
                  dynamic_cast<platform::Object*>(m_window->delegate()))
            << "the calendar window's controller";
        EXPECT_FALSE(m_banner->textView()->canUndo()) << "the panel's undo ends at the commit";
        // The commit also takes the focus from the text view, so the next round's open has to give
        // it back.
        EXPECT_NE(m_panel->firstResponder(), m_banner->textView());
    }
    // Typed text enters the calendar escaped.
    EXPECT_TRUE(DyXMLAttributedStringRepresentation::xmlStringRepresentation(*team->summary())
                    .contains(QStringLiteral("&lt;b&gt; &amp; co")));
}

TEST_F(BannerControllerTest, ShiftReturnAndTheNewlineSettingBreakTheLine)
{
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    struct Case {
        const char* name;
        quint32 flags;
        bool enterKeyNewline;
    };
    const Case cases[] = {
        {"Shift-Return", platform::ShiftKeyMask, false},
        {"Return with EnterKeyNewline", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSetting newline(QStringLiteral("EnterKeyNewline"), c.enterKeyNewline);
        m_banner_document->steps.clear();
        open(team);
        // Taken from the text view after opening, because the second round starts with the line
        // break that the first one committed.
        const QString shown = m_banner->textView()->string();
        key(QStringLiteral("\r"), c.flags);
        EXPECT_EQ(m_banner->textView()->string(), shown + QStringLiteral("\n"));
        EXPECT_TRUE(m_banner_document->steps.isEmpty()) << "still editing";
        EXPECT_EQ(m_panel->firstResponder(), m_banner->textView());
        // Tab commits in both cases, so it can end an edit in which Return is taken for line
        // breaks. The trailing line break stays in the summary.
        key(QStringLiteral("\t"));
        EXPECT_EQ(textOf(*team, QStringLiteral("summary")), shown + QStringLiteral("\n"));
    }
}

TEST_F(BannerControllerTest, AnEmptyTextChangesNothing)
{
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    const QString before = textOf(*team, QStringLiteral("summary"));
    open(team);
    m_banner->textView()->selectAll(nullptr);
    // The delete character removes the selected text, and the ASSERT below makes sure that Tab
    // really meets an empty view.
    key(QString(QChar(0x7f)));
    ASSERT_TRUE(m_banner->textView()->string().isEmpty());
    key(QStringLiteral("\t"));
    EXPECT_TRUE(m_banner_document->steps.isEmpty());
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(textOf(*team, QStringLiteral("summary")), before);

    // Leaving the panel with the text as it was writes nothing either.
    open(team);
    // Moving the focus to the panel itself ends the edit without a commit key. The text equals the
    // item's, so no undo step is made.
    m_panel->makeFirstResponder(m_panel);
    EXPECT_TRUE(m_banner_document->steps.isEmpty());
}

TEST_F(BannerControllerTest, TheDefaultTextOpensSelectedAndALockedItemIsReadOnly)
{
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    team->setSummary(platform::AttributedString(QStringLiteral("Appointment")));
    open(team);
    // The range is a start and a length: "Appointment" has 11 characters, so the whole of it is
    // selected. A text other than the default opens with the insertion point at its end, a range
    // of length 0.
    EXPECT_EQ(m_banner->textView()->selectedRange(), (platform::TextRange{0, 11})) << "typing replaces it";
    EXPECT_TRUE(m_banner->textView()->isEditable());
    EXPECT_FALSE(m_panel->title().isEmpty());

    const auto board = eventNamed(QStringLiteral("Board meeting"));
    open(board);
    EXPECT_FALSE(m_banner->textView()->isEditable());
    const QString length = board->summary()->string();
    EXPECT_EQ(m_banner->textView()->selectedRange(), (platform::TextRange{length.size(), 0}));

    // The note of an item the same way.
    m_banner->setEditNote(nullptr);
    open(team);
    EXPECT_EQ(m_banner->textView()->string(), textOf(*team, QStringLiteral("note")));
}

TEST_F(BannerControllerTest, ARefusedOrVanishedItemKeepsItsTextAndBeeps)
{
    platform::BeepCapture beeps;
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    const QString before = textOf(*team, QStringLiteral("summary"));
    // The document now refuses changes. The refusal comes before the undo step is recorded, so
    // steps stays empty.
    m_banner_document->permits = false;
    open(team);
    type(QStringLiteral("!"));
    key(QStringLiteral("\t"));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(m_banner_document->steps.isEmpty());
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(m_banner->textView()->string(), before) << "the text returns to the item's";

    // An item the calendar no longer holds: the edit is dropped.
    m_banner_document->permits = true;
    // The copy is not added to the calendar. It has the same summary, so open() still finds the
    // original's item in the grid and takes its frame.
    const auto gone = team->copyAsNewItem();
    open(gone);
    type(QStringLiteral("!"));
    key(QStringLiteral("\t"));
    // The capture counts through the whole test: one beep for the refusal and one for this.
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(m_banner_document->steps.isEmpty());
    EXPECT_FALSE(m_banner->event()) << "the banner follows nothing";
    EXPECT_EQ(textOf(*team, QStringLiteral("summary")), before);
}

} // namespace

namespace {

// The note editor of an item view: the banner edits the note of the
// selected item beside it (the item's frame less a point at either side)
// and commits it through the document; the item menu's "Edit Note" opens
// it. Without a selected item the banner follows nothing and fades out.
TEST_F(BannerControllerTest, TheNoteEditorOfAnItemViewEditsTheSelectedItemsNote)
{
    // The grid has to be the first responder, as it would be after the user's click in it.
    ASSERT_TRUE(m_window->makeFirstResponder(m_grid.get()));
    const auto team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
    const QString note = textOf(*team->event(), QStringLiteral("note"));
    ASSERT_FALSE(note.isEmpty());
    // Selected as a click selects it: the window's selected event too.
    m_grid->setSelectedItem(team);
    // The view and the window's controller each keep a selection; setting the item alone would
    // leave the controller without its event.
    controllerOf(*m_grid)->selected = team->event();
    // Three points in from the left edge at half height, a place the check below proves to be off
    // the badge.
    const Point menuAt(team->frame().x() + 3, team->frame().midY());
    ASSERT_FALSE(team->attachmentRect().contains(menuAt)) << "the badge opens its own menu";
    play({{platform::EventType::RightMouseDown, menuAt}, {platform::EventType::RightMouseUp, menuAt}});
    QMenu* open = uitest::openMenu();
    ASSERT_NE(open, nullptr);
    QAction* editNote = nullptr;
    for (QAction* action : open->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String("Edit Note"))
            editNote = action;
    ASSERT_TRUE(editNote && editNote->isEnabled());
    editNote->trigger();
    open->close();
    // Delivers what the menu's closing and the action have queued, before settle fires the timers
    // that move the panel.
    QCoreApplication::processEvents();
    settle();

    ASSERT_TRUE(m_panel->isVisible());
    EXPECT_EQ(m_banner->useValueKey(), QStringLiteral("note"));
    EXPECT_EQ(m_banner->event(), team->event());
    EXPECT_EQ(m_banner->textView()->string(), note);
    EXPECT_EQ(m_panel->firstResponder(), m_banner->textView());
    // A 40-point-high item narrower than the panel: the banner goes to its
    // right, one point from the inset frame, so it meets the item's edge.
    ASSERT_GT(team->frame().height(), 36);
    ASSERT_LT(team->frame().width(), BannerController::MinimumSize.width);
    const Rect base = m_grid->convertRectToView(team->frame(), nullptr);
    const Point corner = m_window->convertBaseToScreen(base.origin);
    // The inset frame ends one point before the item's right edge, and the gap adds that point
    // again. For an item from 30 to 130 the inset one ends at 129, and the panel starts at 130.
    EXPECT_EQ(m_panel->frame().x(), corner.x + base.width());

    type(QStringLiteral(" and slides"));
    key(QStringLiteral("\t"));
    EXPECT_EQ(textOf(*team->event(), QStringLiteral("note")), note + QStringLiteral(" and slides"));
    ASSERT_FALSE(m_banner_document->steps.isEmpty());
    // Only the first step is compared; the update that follows records the summary, which a change
    // of the note does not touch.
    EXPECT_EQ(m_banner_document->steps[0], QStringLiteral("will note '%1'").arg(note));
    EXPECT_EQ(textOf(*team->event(), QStringLiteral("summary")), QStringLiteral("Team meeting"));

    // The editor is asked for directly, not through the menu, now that no item is selected.
    m_grid->setSelectedItem(nullptr);
    EventItemCommands::forView(*m_grid).attributes().showNoteEditor(*m_grid, nullptr);
    EXPECT_FALSE(m_banner->event());
    EXPECT_TRUE(BannerController::isFading());
    // One pass begins the fade and four steps finish it, so eight are enough, and the loop still
    // ends if the panel should stay visible.
    for (int tick = 0; tick < 8 && m_panel->isVisible(); ++tick)
        platform::Timer::fireDueTimers();
    EXPECT_FALSE(m_panel->isVisible());
}

} // namespace

namespace {

// A form control in an item's note shows in the banner as its control, and
// a click on it reaches its element, not the text's selection.
TEST_F(BannerControllerTest, AFormControlInTheNoteIsDrawnAndAClickReachesItsElement)
{
    DyXMLDrawnAttachmentCell::drawFormControlsInText();
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    const auto note = DyXMLAttributedStringExtensions::attributedString(
        parseRichText(QStringLiteral("<note>Sign up <do label=\"Join\"/> today</note>")));
    ASSERT_TRUE(note);
    team->setNote(*note);
    // The control is in the note, so the banner has to be switched to it before it opens.
    m_banner->setEditNote(nullptr);
    open(team);

    platform::TextView* view = m_banner->textView();
    const std::vector<platform::TextView::CellFrame> frames = view->drawnCellFrames();
    // ASSERT guards frames[0]: the note has one control, so one cell should have been drawn.
    ASSERT_EQ(frames.size(), 1u);
    const Rect button = frames[0].frame;
    EXPECT_EQ(button.size, Size(85, 20));
    const QImage image = view->renderToImage(view->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("banner-form-control"));
    // Three points in from the left edge at half height lies on the button's face beside its
    // label. At scale 1.0 a point of the view is a pixel of the image.
    EXPECT_TRUE(uitest::pixelIs(image, int(button.minX()) + 3, int(button.midY()), platform::Color::controlColor()));

    const platform::TextRange selection = view->selectedRange();
    // Started after the drawing, so the line looked for below can only come from the click.
    platform::LogCapture log;
    // The button's centre is converted from the text view to the panel's window, where the click
    // is made.
    uitest::click(*m_panel, view->convertPointToView(Point(button.midX(), button.midY()), nullptr));
    // The element's answer to the click is seen through the log. Together with the unchanged
    // selection it shows that the control took the click and the text did not.
    EXPECT_TRUE(log.contains(QStringLiteral("push button \"Join\""))) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(view->selectedRange(), selection);
}

} // namespace
