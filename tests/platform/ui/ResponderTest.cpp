/*
 * Checks how actions, key events and the first responder role move through windows and views. The
 * fixture links inner, outer, the window and a controller into one chain, with the application's
 * delegate as the last stop. Its Answering responders append to one shared log, so a test reads
 * there who performed an action and in which order. The key binding table and the key and main
 * state of two windows are checked without the fixture.
 */
#include "platform/ui/Application.h"
#include "platform/ui/KeyBindings.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A responder that answers the actions it is given and records who performed what.
template <class Base>
class Answering : public Base {
public:
    template <class... Args>
    Answering(QString name, std::vector<QString>* log, std::initializer_list<const char*> actions, Args&&... args)
        : Base(std::forward<Args>(args)...), m_name(std::move(name))
    {
        for (const char* action : actions) {
            const QString a = QString::fromLatin1(action);
            // Base depends on the template argument, so registerAction is found only through
            // this->. The handler keeps the log's address and this, so both must still exist when
            // an action is performed.
            this->registerAction(a, [this, log, a](Object*) { log->push_back(m_name + " " + a); });
        }
    }
    bool acceptsFirstResponder() const override { return true; }
    // Refuses paste: and returns nullopt for other actions, which leaves the decision to the
    // caller.
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override
    {
        if (item.action == QLatin1String("paste:"))
            return false;
        return std::nullopt;
    }

private:
    QString m_name;
};

struct ResponderFixture : ::testing::Test {
    // Declared first and so destroyed last: the responders below hold its address in their
    // handlers.
    std::vector<QString> log;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 300, 200));
    std::shared_ptr<View> outer = std::make_shared<Answering<View>>("outer", &log, std::initializer_list<const char*>{"copy:", "moveUp:"},
                                                                   Rect(0, 0, 200, 200));
    std::shared_ptr<View> inner = std::make_shared<Answering<View>>("inner", &log, std::initializer_list<const char*>{"moveUp:", "insertTab:"},
                                                                   Rect(10, 10, 50, 50));
    Answering<Responder> controller{"controller", &log, {"paste:", "save:"}};
    Answering<Responder> appDelegate{"delegate", &log, {"about:"}};

    void SetUp() override
    {
        window->contentView()->addSubview(outer);
        outer->addSubview(inner);
        window->setNextResponder(&controller);
        // The application gets a plain pointer to a fixture member, which TearDown has to take
        // back.
        Application::setDelegateResponder(&appDelegate);
        window->makeKeyWindow();
        window->makeMainWindow();
        // Actions sent without a target start their search here, so a failure ends the test before
        // it can check anything.
        ASSERT_TRUE(window->makeFirstResponder(inner.get()));
    }
    // The delegate is application-wide state; left set, it would point into a destroyed fixture
    // during the next test.
    void TearDown() override { Application::setDelegateResponder(nullptr); }

    Event keyDown(const QString& chars, quint32 flags = 0)
    {
        return Event::keyEvent(EventType::KeyDown, Point(), flags, 0, window->windowNumber(), chars, chars, false, 0);
    }
};

TEST_F(ResponderFixture, ActionsReachTheFirstResponderThatAnswers)
{
    struct Case {
        const char* action;
        const char* performer;  // nullptr: nobody answers
    };
    const Case cases[] = {
        {"moveUp:", "inner"},        // the first responder itself
        {"copy:", "outer"},          // its superview
        {"save:", "controller"},     // the window's next responder
        {"about:", "delegate"},      // the application's delegate
        {"nothing:", nullptr},
    };
    for (const Case& c : cases) {
        log.clear();
        // With a null target the receiver is searched for along the chain, starting at the first
        // responder.
        const bool sent = Application::sendAction(QString::fromLatin1(c.action), nullptr, nullptr);
        EXPECT_EQ(sent, c.performer != nullptr) << c.action;
        if (c.performer) {
            // Comparing the whole log also shows that the search stops at the first match: outer
            // answers moveUp: too, yet only "inner moveUp:" may appear.
            EXPECT_EQ(log, std::vector<QString>{QStringLiteral("%1 %2").arg(QLatin1String(c.performer), QLatin1String(c.action))});
        }
    }
    log.clear();
    // Outer would answer copy:, but an explicit target is not replaced by a search through the
    // chain.
    EXPECT_TRUE(Application::sendAction(QStringLiteral("copy:"), &controller, nullptr) == false) << "an explicit target that does not answer";
    // Naming outer bypasses inner, which would win a search. The log check after it also shows
    // that the failed copy: left no entry.
    EXPECT_TRUE(Application::sendAction(QStringLiteral("moveUp:"), outer.get(), nullptr));
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("outer moveUp:")});
}

TEST_F(ResponderFixture, ValidationAsksTheTarget)
{
    UserInterfaceItem paste;
    paste.action = QStringLiteral("paste:");
    UserInterfaceItem copy;
    copy.action = QStringLiteral("copy:");
    UserInterfaceItem none;
    none.action = QStringLiteral("nothing:");
    // Validation first finds the target as sending would: paste: passes inner and outer, which do
    // not register it, and ends at the controller, whose validateUserInterfaceItem returns false.
    EXPECT_FALSE(Application::validateUserInterfaceItem(paste)) << "the controller refuses";
    EXPECT_TRUE(Application::validateUserInterfaceItem(copy)) << "a target that does not judge enables";
    EXPECT_FALSE(Application::validateUserInterfaceItem(none)) << "no target disables";
}

TEST_F(ResponderFixture, KeysBecomeActionsThroughTheKeyBindings)
{
    struct Typing : Answering<View> {
        using Answering<View>::Answering;
        QString typed;
        // interpretKeyEvents looks up the binding: a bound key becomes an action, an unbound
        // character arrives in insertText.
        void keyDown(const Event& event) override { interpretKeyEvents({event}); }
        void insertText(const QString& text) override { typed += text; }
    };
    auto typing = std::make_shared<Typing>("typing", &log, std::initializer_list<const char*>{"insertBacktab:"}, Rect(0, 0, 10, 10));
    inner->addSubview(typing);
    ASSERT_TRUE(window->makeFirstResponder(typing.get()));
    const QString up = QString(QChar(UpArrowFunctionKey));
    // The events are only queued here; dispatchQueuedEvents delivers them in the order posted.
    for (const Event& e : {keyDown(up), keyDown(QStringLiteral("\t")), keyDown(QString(QChar(BackTabCharacter)), ShiftKeyMask),
                           keyDown(QStringLiteral("a")), keyDown(QStringLiteral("b"))})
        window->postEvent(e);
    window->dispatchQueuedEvents();
    // Typing registers only insertBacktab:, so moveUp: and insertTab: climb to its superview
    // inner. The letters a and b have no binding and end up in typed, not in the log.
    const std::vector<QString> expected = {"inner moveUp:", "inner insertTab:", "typing insertBacktab:"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(typing->typed, QStringLiteral("ab"));
}

TEST(KeyBindings, TableAndModifierMapping)
{
    struct Case {
        QChar key;
        quint32 flags;
        const char* action;
    };
    // Modifiers select among the actions of one key: Left alone gives moveLeft:, with Alternate
    // moveWordBackward:, with Shift moveLeftAndModifySelection:. A null action means that the
    // combination has no binding, as for Up with Command and Alternate.
    const Case cases[] = {
        {QChar(UpArrowFunctionKey), 0, "moveUp:"},
        {QChar(DownArrowFunctionKey), 0, "moveDown:"},
        {QChar(LeftArrowFunctionKey), ShiftKeyMask, "moveLeftAndModifySelection:"},
        {QChar(RightArrowFunctionKey), CommandKeyMask, "moveToEndOfLine:"},
        {QChar(TabCharacter), 0, "insertTab:"},
        {QChar(BackTabCharacter), ShiftKeyMask, "insertBacktab:"},
        {QChar(CarriageReturnCharacter), 0, "insertNewline:"},
        {QChar(DeleteCharacter), 0, "deleteBackward:"},
        {QChar(EscapeCharacter), 0, "cancelOperation:"},
        {QChar(PageDownFunctionKey), 0, "scrollPageDown:"},
        {QChar(PageUpFunctionKey), 0, "scrollPageUp:"},
        {QChar(LeftArrowFunctionKey), 0, "moveLeft:"},
        {QChar(LeftArrowFunctionKey), AlternateKeyMask, "moveWordBackward:"},
        {QChar(RightArrowFunctionKey), AlternateKeyMask, "moveWordForward:"},
        {QChar(RightArrowFunctionKey), AlternateKeyMask | ShiftKeyMask, "moveWordForwardAndModifySelection:"},
        {QChar(TabCharacter), ShiftKeyMask, "insertBacktab:"},
        {QChar(EnterCharacter), 0, "insertNewline:"},
        // Views read this chord themselves before the bindings: it has none.
        {QChar(u'D'), ControlKeyMask | AlternateKeyMask | ShiftKeyMask, nullptr},
        {QChar(u'A'), ControlKeyMask | ShiftKeyMask, "moveToBeginningOfParagraph:"},
        {QChar(u'a'), 0, nullptr},
        {QChar(UpArrowFunctionKey), CommandKeyMask | AlternateKeyMask, nullptr},
    };
    for (const Case& c : cases) {
        const QString action = KeyBindings::actionForKey(c.key, c.flags);
        // An unbound key gives a null string, which is stricter than an empty one.
        if (c.action)
            EXPECT_EQ(action, QLatin1String(c.action)) << int(c.key.unicode());
        else
            EXPECT_TRUE(action.isNull()) << int(c.key.unicode());
    }

    struct Modifiers {
        Qt::KeyboardModifiers qt;
        quint32 flags;
    };
    // Qt's Control stands for Command and Qt's Meta for Control. The rows are checked in both
    // directions, so the two must not be swapped in just one of the functions.
    const Modifiers mapping[] = {
        {Qt::ControlModifier, CommandKeyMask},
        {Qt::AltModifier, AlternateKeyMask},
        {Qt::MetaModifier, ControlKeyMask},
        {Qt::ShiftModifier, ShiftKeyMask},
        {Qt::ControlModifier | Qt::ShiftModifier, CommandKeyMask | ShiftKeyMask},
    };
    for (const Modifiers& m : mapping) {
        EXPECT_EQ(modifierFlagsFromQt(m.qt), m.flags);
        EXPECT_EQ(qtModifiersFromFlags(m.flags), m.qt);
    }
    // Keys without text get a character of their own, so an empty string for Up becomes
    // UpArrowFunctionKey; a key with text, such as q, keeps it.
    EXPECT_EQ(charactersForQtKey(Qt::Key_Up, QString()), QString(QChar(UpArrowFunctionKey)));
    EXPECT_EQ(charactersForQtKey(Qt::Key_Backspace, QString()), QString(QChar(DeleteCharacter)));
    EXPECT_EQ(charactersForQtKey(Qt::Key_Q, QStringLiteral("q")), QStringLiteral("q"));
}

TEST_F(ResponderFixture, FirstResponderChangesAskBothSides)
{
    // Its two switches let the test refuse either half of a change: giving up the role or taking
    // it.
    struct Picky : View {
        bool resign = true;
        bool become = true;
        using View::View;
        bool acceptsFirstResponder() const override { return true; }
        bool becomeFirstResponder() override { return become; }
        bool resignFirstResponder() override { return resign; }
    };
    auto picky = std::make_shared<Picky>(Rect(100, 100, 20, 20));
    window->contentView()->addSubview(picky);
    ASSERT_TRUE(window->makeFirstResponder(picky.get()));
    picky->resign = false;
    // The current first responder is asked first; when it refuses to resign, nothing changes.
    EXPECT_FALSE(window->makeFirstResponder(inner.get()));
    EXPECT_EQ(window->firstResponder(), picky.get());
    picky->resign = true;
    picky->become = false;
    ASSERT_TRUE(window->makeFirstResponder(inner.get()));
    // Inner has already resigned by the time picky refuses, so the role does not return to inner
    // but falls to the window.
    EXPECT_FALSE(window->makeFirstResponder(picky.get())) << "a view that refuses";
    EXPECT_EQ(window->firstResponder(), window.get()) << "the window itself stands in";
    ASSERT_TRUE(window->makeFirstResponder(inner.get()));
    inner->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), window.get()) << "a first responder that leaves the window";
}

TEST(Windows, PanelsNeverBecomeMain)
{
    auto document = std::make_shared<Window>(Rect(0, 0, 100, 100));
    auto panel = std::make_shared<Panel>(Rect(200, 0, 100, 100));
    // A plain window becomes both key and main here; the panel shown later takes only the key
    // role, so the two roles part.
    document->makeKeyAndOrderFront();
    EXPECT_EQ(Application::mainWindow(), document.get());
    panel->makeKeyAndOrderFront();
    EXPECT_EQ(Application::keyWindow(), panel.get());
    EXPECT_EQ(Application::mainWindow(), document.get());
    EXPECT_TRUE(document->isMainWindow());
    EXPECT_FALSE(document->isKeyWindow());
    panel->close();
    // Closing the key panel leaves no key window: the document does not get the role back by
    // itself.
    EXPECT_EQ(Application::keyWindow(), nullptr);
}

} // namespace
