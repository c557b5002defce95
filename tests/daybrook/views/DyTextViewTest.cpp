/*
 * Checks how a text view and a text field report focus changes to a delegate, how a view selects
 * its placeholder whole, and that the field editor is a single shared object. The fixture puts
 * both controls and a plain second field into one window. One delegate serves both controls, so
 * its recorded calls and its answers are shared state that the tests clear or change between
 * steps. Focus moves through the window, and clicks and typing are sent to it too.
 */
#include "daybrook/views/DyTextControlDelegate.h"
#include "daybrook/views/DyTextField.h"
#include "daybrook/views/DyTextView.h"

#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/ui/ControlDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Window.h"

#include "tests/platform/ui/UITestSupport.h"

#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace platform;
using uitest::click;
using uitest::typeText;

namespace {

// Hears focus changes of views and fields, keeps or lets focus go, and
// answers a placeholder key when given one.
struct Delegate : Object, DyTextControlDelegate, TextViewDelegate, ControlDelegate {
    // The calls in the order they were heard, each with the control passed; a null pointer marks a
    // refused focus.
    std::vector<std::pair<QString, Object*>> told;
    bool mayEnd = true;
    // Without a value there is no placeholder. A null string held as the value is a different
    // state, which the view treats as an error.
    std::optional<QString> placeholderKey;

    void controlDidBecomeFirstResponder(Object* view) override { told.emplace_back(QStringLiteral("become"), view); }
    void controlDidResignFirstResponder(Object* view) override { told.emplace_back(QStringLiteral("resign"), view); }
    std::optional<QString> defaultString() override { return placeholderKey; }
    // One flag answers for both controls: the text view asks here, the text field through the
    // method below.
    bool textShouldEndEditing(TextView*) override { return mayEnd; }
    bool controlTextShouldEndEditing(TextField*, FieldEditor*) override { return mayEnd; }
};

class DyTextViewTest : public ::testing::Test {
protected:
    DyTextViewTest()
    {
        window->contentView()->addSubview(view);
        window->contentView()->addSubview(field);
        window->contentView()->addSubview(other);
        view->setDelegate(&delegate);
        field->setDelegate(&delegate);
        window->orderFront();
        window->updateHostedViews();
    }

    Point pointAt(qsizetype index) const { return uitest::pointAtCharacter(*view, index); }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    std::shared_ptr<DyTextView> view = std::make_shared<DyTextView>(Rect(10, 80, 200, 60));
    std::shared_ptr<DyTextField> field = std::make_shared<DyTextField>(Rect(10, 40, 200, 24));
    std::shared_ptr<TextField> other = std::make_shared<TextField>(Rect(10, 5, 200, 24));
    Delegate delegate;
};

TEST_F(DyTextViewTest, FocusChangesReachTheDelegate)
{
    using Told = std::vector<std::pair<QString, Object*>>;
    // Each control refuses focus by its own switch: the view by not being selectable, the field by
    // not being editable.
    struct Case {
        const char* name;
        View* control;
        std::function<void(bool)> setRefusesFocus;
    };
    const std::vector<Case> cases = {
        {"text view", view.get(), [this](bool refuses) { view->setSelectable(!refuses); }},
        {"text field", field.get(), [this](bool refuses) { field->setEditable(!refuses); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.told.clear();
        ASSERT_TRUE(window->makeFirstResponder(c.control));
        EXPECT_EQ(delegate.told, (Told{{QStringLiteral("become"), c.control}}));

        // Keeping focus: the delegate hears nothing.
        delegate.told.clear();
        // The refused move must leave the focus where it is, because the next step expects this
        // same control to report that it resigns.
        delegate.mayEnd = false;
        EXPECT_FALSE(window->makeFirstResponder(other.get()));
        EXPECT_TRUE(delegate.told.empty());

        delegate.mayEnd = true;
        EXPECT_TRUE(window->makeFirstResponder(other.get()));
        EXPECT_EQ(delegate.told, (Told{{QStringLiteral("resign"), c.control}}));

        // Refused focus: the delegate hears nil.
        delegate.told.clear();
        // The focus already rests on the other field, so the failed attempt may add only the one
        // "become" entry and no "resign".
        c.setRefusesFocus(true);
        EXPECT_FALSE(window->makeFirstResponder(c.control));
        EXPECT_EQ(delegate.told, (Told{{QStringLiteral("become"), nullptr}}));
        c.setRefusesFocus(false);

        // The second round goes the same way.
        delegate.told.clear();
        ASSERT_TRUE(window->makeFirstResponder(c.control));
        ASSERT_TRUE(window->makeFirstResponder(other.get()));
        // Exactly one pair, in this order, shows that the refusals before it left nothing behind.
        EXPECT_EQ(delegate.told, (Told{{QStringLiteral("become"), c.control}, {QStringLiteral("resign"), c.control}}));
    }
}

TEST_F(DyTextViewTest, ThePlaceholderIsSelectedWholeUntilTheTextDiffers)
{
    EXPECT_EQ(view->textContainerInset(), Size(1, 1));
    delegate.placeholderKey = QStringLiteral("Appointment");
    view->setString(QStringLiteral("Appointment"));
    // A range is a start and a length, so {0, 11} covers all 11 letters of the placeholder,
    // although the click falls at character 4.
    for (int clickCount : {1, 2}) {
        click(*window, pointAt(4), clickCount);
        EXPECT_EQ(view->selectedRange(), (TextRange{0, 11})) << clickCount << " clicks";
    }
    // Relies on the selection left by the last click: typing replaces the selected range, so only
    // the new letter remains.
    typeText(*window, QStringLiteral("L"));
    EXPECT_EQ(view->string(), QStringLiteral("L")) << "the first character replaces the placeholder";

    // One letter longer than the placeholder, so a match on the beginning of the text alone would
    // fail here.
    view->setString(QStringLiteral("Appointments"));
    click(*window, pointAt(4));
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 0})) << "another text selects normally";
    click(*window, pointAt(4), 2);
    EXPECT_EQ(view->selectedRange(), (TextRange{0, 12})) << "the word";

    // No placeholder answered, or no delegate: the platform's selection.
    view->setString(QStringLiteral("Appointment"));
    delegate.placeholderKey.reset();
    click(*window, pointAt(4));
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 0}));
    view->setDelegate(nullptr);
    // Clicks at 3 instead of 4, so a selection left over from the click before cannot pass for the
    // new one.
    click(*window, pointAt(3));
    EXPECT_EQ(view->selectedRange(), (TextRange{3, 0}));
}

TEST_F(DyTextViewTest, ANilPlaceholderKeyIsAProgrammingError)
{
    std::vector<QString> failures;
    // Collects the failure text and returns normally; the exception expected below must come all
    // the same.
    const auto previous = setAssertionHandler([&](const AssertionFailure& failure) { failures.push_back(failure.description); });
    delegate.placeholderKey = QString();
    view->setString(QStringLiteral("text"));
    EXPECT_THROW(view->selectionRangeForProposedRange(TextRange{1, 0}, TextView::SelectionGranularity::Character), Exception);
    // The handler refers to the local list, so it has to be taken out before the test ends.
    setAssertionHandler(previous);
    EXPECT_EQ(failures,
              std::vector<QString>{QStringLiteral("DyTextView: identifier key is nil in -selectionRangeForProposedRange:granularity:")});

    // An empty text never asks.
    view->setString(QString());
    // The null key is still set, so an answer without an exception shows that the empty text is
    // handled before the key matters.
    EXPECT_EQ(view->selectionRangeForProposedRange(TextRange{0, 0}, TextView::SelectionGranularity::Character), (TextRange{0, 0}));
}

TEST(DyTextFieldTest, EveryWindowGetsTheOneFieldEditor)
{
    DyTextView* editor = DyTextField::fieldEditor();
    ASSERT_NE(editor, nullptr);
    // Compares addresses, not contents: a second call must hand out the same object.
    EXPECT_EQ(DyTextField::fieldEditor(), editor);
    EXPECT_TRUE(editor->isFieldEditor());
    EXPECT_EQ(editor->frame(), Rect());
    EXPECT_EQ(editor->className(), QStringLiteral("DyTextView"));
}

} // namespace
