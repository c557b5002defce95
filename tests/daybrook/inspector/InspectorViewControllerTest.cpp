/*
 * Checks what the inspector's panes inherit: the pairing of key views, the keeping of hidden
 * controls, the answers for an item or for none, and the calls between a pane and its delegate.
 * The item, the lock and the content view come from a delegate double, and a small subclass writes
 * down the updates it gets. Each test makes its own objects, so they can run in any order.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrookLogic/Appointment.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

using platform::Rect;
using platform::View;

namespace {

TEST(InspectorViewControllerTest, KeyViewsArePairedAndALastViewWithoutPartnerHasNone)
{
    struct Case {
        const char* name;
        // How many of the four views are handed over, from A on.
        int count;
        // The next key view of each of A, B, C, D afterwards ("X": as before).
        const char* expected;
    };
    // Pairs are linked, not a chain: A leads to B and C to D, while B and D keep what they had.
    // With three views C has no partner and its link is cleared ("-"); D was not given and stays
    // "X".
    const Case cases[] = {
        {"A, B, C, D", 4, "BXDX"},
        {"A, B, C", 3, "BX-X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<View>> views;
        // A common starting link, without which a view left alone could not be told from one whose
        // link was cleared.
        auto before = std::make_shared<View>();
        for (int i = 0; i < 4; ++i) {
            views.push_back(std::make_shared<View>());
            views.back()->setNextKeyView(before.get());
        }
        std::vector<View*> given;
        for (int i = 0; i < c.count; ++i)
            given.push_back(views[std::size_t(i)].get());
        InspectorViewController::setKeyViews(given);
        QString next;
        for (const auto& view : views) {
            View* following = view->nextKeyView();
            // The letter comes from the view's position, 1 giving B. A view outside the four would
            // give E, which no case expects.
            next += following == before.get() ? u'X' : !following ? u'-' : QChar(u'A' + int(std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.get() == following; }) - views.begin()));
        }
        EXPECT_EQ(next, QString::fromLatin1(c.expected));
    }
}

TEST(InspectorViewControllerTest, ControlsHiddenTwiceAreHeldOnceAndEditableTextsComeBackEmpty)
{
    auto pane = std::make_shared<InspectorViewController>();
    auto container = std::make_shared<View>(Rect(0, 0, 200, 100));
    auto label = platform::TextField::labelWithString(QStringLiteral("Due"), Rect(0, 0, 40, 20));
    auto entry = std::make_shared<platform::TextField>(Rect(50, 0, 100, 20));
    entry->setStringValue(QStringLiteral("12:00"));
    container->addSubview(label);
    container->addSubview(entry);
    const std::vector<std::shared_ptr<View>> controls{label, entry};
    const std::weak_ptr<View> watched = entry;

    // The second call meets controls that are already held and must add nothing: two are counted,
    // not four.
    pane->hideControls(controls);
    pane->hideControls(controls);
    EXPECT_EQ(pane->hiddenControls().size(), 2u) << "each control held once";
    EXPECT_EQ(label->superview(), nullptr);
    // Hiding empties a text that can be edited, so an old entry doesn't turn up again with another
    // item; the label can't be edited and is spared.
    EXPECT_EQ(entry->stringValue(), QString());
    EXPECT_EQ(label->stringValue(), QStringLiteral("Due")) << "a label keeps its text";

    // The pane's hold alone keeps a hidden control.
    entry->setStringValue(QStringLiteral("13:00"));
    std::vector<std::shared_ptr<View>> shown{label, entry};
    label.reset();
    entry.reset();
    ASSERT_FALSE(watched.expired());
    pane->showControls(shown, container.get());
    EXPECT_TRUE(pane->hiddenControls().empty());
    EXPECT_EQ(shown[1]->superview(), container.get());
    // The 13:00 set while the field was hidden is gone as well: a control comes back empty
    // whatever was put into it meanwhile.
    EXPECT_EQ(std::dynamic_pointer_cast<platform::TextField>(shown[1])->stringValue(), QString());

    // Shown again while shown: left alone, text and all.
    std::dynamic_pointer_cast<platform::TextField>(shown[1])->setStringValue(QStringLiteral("14:00"));
    // Neither control is held any longer, so this call must neither empty the field nor add it to
    // the container a second time.
    pane->showControls(shown, container.get());
    EXPECT_EQ(std::dynamic_pointer_cast<platform::TextField>(shown[1])->stringValue(), QStringLiteral("14:00"));
    EXPECT_EQ(container->subviews().size(), 2u);
}

// The delegate a pane talks to, with the lock and the item it is given.
class DelegateDouble : public InspectorViewDelegate {
public:
    DyEventEditingDocument* inspectedDocument() override { return nullptr; }
    InspectorContentView* contentView() const override { return view.get(); }
    void setNeedsUpdate(bool) override {}
    void setIsUpdatingData(bool) override {}
    bool isUpdatingData() const override { return false; }
    bool isLocked() const override { return locked; }
    void setEvent(const std::shared_ptr<Event>& e) override { item = e; }
    std::shared_ptr<Event> event() const override { return item; }
    void updateEventKey(const std::shared_ptr<Event>&, const QString&) override {}
    bool canUpdateEvent(std::shared_ptr<Event>&) override { return false; }

    std::shared_ptr<InspectorContentView> view = std::make_shared<InspectorContentView>(Rect(0, 0, 100, 100));
    // The test changes the item and the lock directly between two updates; a pane sees them when
    // it next asks.
    std::shared_ptr<Event> item;
    bool locked = false;
};

// Keeps both calls in one list, so their order is tested too. The lock is written as a number, 0
// or 1.
class UpdatingPane : public InspectorViewController {
public:
    void updateEvent(const std::shared_ptr<Event>& event) override { calls << QStringLiteral("updateEvent %1").arg(event ? "item" : "none"); }
    void updateLocked(bool locked) override { calls << QStringLiteral("updateLocked %1").arg(locked); }
    QStringList calls;
};

TEST(InspectorViewControllerTest, TheBaseAnswersForItemsAndNothingAndTakesItsNibSize)
{
    DelegateDouble delegate;
    UpdatingPane pane;
    pane.setDelegate(&delegate);
    EXPECT_FALSE(pane.canInspectEvent(nullptr));
    EXPECT_EQ(pane.messageToInspectEvent(nullptr), QStringLiteral("No event selected"));
    const auto item = std::make_shared<Appointment>();
    EXPECT_TRUE(pane.canInspectEvent(item));
    // A null message goes with canInspectEvent() being true: there is nothing to tell the user.
    EXPECT_TRUE(pane.messageToInspectEvent(item).isNull());

    // The content view must be set before awakeFromNib(), which takes both the smallest and the
    // largest size from its frame.
    pane.setContentView(std::make_shared<View>(Rect(0, 0, 230, 140)));
    pane.awakeFromNib();
    EXPECT_EQ(pane.minSize(), platform::Size(230, 140));
    EXPECT_EQ(pane.maxSize(), platform::Size(230, 140));

    // One update passes on the item first and then the lock. With no item the pane is still
    // called, with null, so it can clear what it shows.
    pane.update();
    delegate.item = item;
    delegate.locked = true;
    pane.update();
    EXPECT_EQ(pane.calls, (QStringList{"updateEvent none", "updateLocked 0", "updateEvent item", "updateLocked 1"}));

    // Focus hands the control to the panel's content view, and takes it back.
    auto field = std::make_shared<platform::TextField>(Rect(0, 0, 50, 20));
    pane.controlDidBecomeFirstResponder(field.get());
    EXPECT_EQ(delegate.view->control(), field.get());
    // Resigning must clear the control, or the content view would go on pointing at a field that
    // has lost the focus.
    pane.controlDidResignFirstResponder(field.get());
    EXPECT_EQ(delegate.view->control(), nullptr);
}

} // namespace
