/*
 * Checks windows together with the Qt widgets that host them: frames counted up from the screen's
 * bottom against widget geometry counted down from its top, window flags, focus, and the widgets
 * laid over text fields and buttons. Calls come in from both ends, through the window's own
 * methods and through hostMoved, hostActivated or Qt events, which stand for what the host
 * reports. Delegates, observers and registered actions write down what reaches them. The last test
 * runs an event loop, because there the end of a window is put off until its input has been
 * handled.
 */
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/FrameConstraint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include "UITestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// The window keeps the increments exactly as given, while the host gets whole numbers of at least
// 1, so (0.5, 0) becomes 1 × 1 there.
TEST(WindowHost, ResizeIncrementsAndTheContentOfAFrame)
{
    Window window(Rect(100, 200, 300, 150));
    EXPECT_EQ(window.resizeIncrements(), Size(1, 1));
    window.setResizeIncrements(Size(100, 1));
    EXPECT_EQ(window.resizeIncrements(), Size(100, 1));
    EXPECT_EQ(window.host()->sizeIncrement(), QSize(100, 1));
    EXPECT_EQ(window.host()->baseSize(), QSize(0, 0)) << "whole steps of the content";
    window.setResizeIncrements(Size(0.5, 0));
    EXPECT_EQ(window.resizeIncrements(), Size(0.5, 0));
    EXPECT_EQ(window.host()->sizeIncrement(), QSize(1, 1)) << "the window manager gets whole steps";

    // Title bars and borders lie outside the frame for every style.
    const Rect frame(10, 20, 745, 500);
    // The casts give the constants one type, which a braced list in a range-for needs.
    for (unsigned style : {unsigned(BorderlessWindowMask), Window::kDefaultStyleMask,
                           unsigned(TitledWindowMask | UtilityWindowMask | TexturedBackgroundWindowMask)}) {
        EXPECT_EQ(Window::contentRectForFrameRect(frame, style), frame) << style;
        EXPECT_EQ(Window::frameRectForContentRect(Window::contentRectForFrameRect(frame, style), style), frame) << style;
    }
}

TEST(WindowHost, FramesGrowUpwardsFromTheScreensBottom)
{
    const double screenHeight = Screen::frame().height();
    Window window(Rect(100, 200, 300, 150));
    EXPECT_EQ(window.frame(), Rect(100, 200, 300, 150));
    // Qt counts y down from the top. The frame's top edge is 200 + 150 = 350 above the screen's
    // bottom, so the host starts at the screen's height less 350.
    EXPECT_EQ(window.host()->geometry(), QRect(100, int(screenHeight) - 350, 300, 150));
    EXPECT_EQ(window.contentView()->frame(), Rect(0, 0, 300, 150));
    EXPECT_EQ(window.convertBaseToScreen(Point(10, 20)), Point(110, 220));
    EXPECT_EQ(window.convertScreenToBase(Point(110, 220)), Point(10, 20));

    // Stored frames round-trip, and resizing reaches the content view.
    const QString saved = window.stringWithSavedFrame();
    Window other(Rect(0, 0, 50, 50));
    other.setFrameFromString(saved);
    EXPECT_EQ(other.frame(), window.frame());
    // Nothing at all, three numbers, a zero width and a negative height: a string without a usable
    // frame leaves the present one in place.
    for (const char* unreadable : {"", "10 20 300", "10 20 0 150", "{{10, 20}, {300, -5}}"}) {
        other.setFrameFromString(QString::fromLatin1(unreadable));
        EXPECT_EQ(other.frame(), window.frame()) << unreadable;
    }
    struct Delegate : WindowDelegate {
        int resized = 0;
        void windowDidResize(Window*) override { ++resized; }
    } delegate;
    other.setDelegate(&delegate);
    // The top edge is at 200 + 150 = 350, so a height of 100 puts the origin at y 350 - 100 = 250.
    // Origin and size both change, yet the delegate hears of one resize.
    other.setContentSize(Size(400, 100));
    EXPECT_EQ(other.contentView()->frame().size, Size(400, 100));
    EXPECT_EQ(other.frame(), Rect(100, 250, 400, 100)) << "the top edge stays";
    EXPECT_EQ(delegate.resized, 1);
}

// A frame set in code lies whole on the visible part of its screen, with
// the window manager's title bar and borders: moved in, made smaller only
// where it does not fit, the top left corner winning.
TEST(WindowHost, FramesAreKeptOnTheScreenWithTheWindowManagersDecorations)
{
    const Rect screen(0, 40, 1000, 700); // y 40 to 740, a panel below
    const QMarginsF room(2, 24, 3, 4);    // left, title bar, right, bottom
    struct Case {
        const char* what;
        Rect frame;
        Rect kept;
    };
    // With room for the decorations a frame may span x 2 to 997 and y 44 to 716. A title bar too
    // high gives y 716 - 300 = 416, a right edge too far out x 997 - 400 = 597. What does not fit
    // is cut to the whole span: 716 - 44 = 672 high, 997 - 2 = 995 wide.
    const std::vector<Case> cases{
        {"inside stays", Rect(100, 100, 400, 300), Rect(100, 100, 400, 300)},
        {"its title bar above the top comes down", Rect(100, 500, 400, 300), Rect(100, 416, 400, 300)},
        {"below the panel comes up", Rect(100, 0, 400, 300), Rect(100, 44, 400, 300)},
        {"past the right edge comes left", Rect(800, 100, 400, 300), Rect(597, 100, 400, 300)},
        {"past the left edge comes right", Rect(-50, 100, 400, 300), Rect(2, 100, 400, 300)},
        {"too tall keeps its top and fits", Rect(100, 200, 400, 900), Rect(100, 44, 400, 672)},
        {"too wide fits from the left", Rect(300, 100, 1200, 300), Rect(2, 100, 995, 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameConstraint::keptOnScreen(c.frame, screen, room), c.kept) << c.what;

    // Every frame a window is given goes through it, on its own screen.
    const Rect visible = Screen::visibleFrame();
    Window window(Rect(100, 100, 300, 150));
    // Reaches 100 points above the visible part and comes down by as much. The next frame is 200
    // points too tall and is cut to the visible height. Both end exactly at the edges, so no room
    // is held back for decorations on this window.
    window.setFrame(Rect(visible.x() + 10, visible.maxY() - 50, 300, 150));
    EXPECT_EQ(window.frame(), Rect(visible.x() + 10, visible.maxY() - 150, 300, 150));
    window.setFrame(Rect(visible.x() + 10, visible.y(), 300, visible.height() + 200));
    EXPECT_EQ(window.frame(), Rect(visible.x() + 10, visible.y(), 300, visible.height()));

    // A window shown inside another widget (a toolbar item's) is not on a
    // screen of its own: its frame is where its parent puts it, and being
    // activated does not move it by a title bar it does not have.
    QWidget parent;
    parent.resize(400, 100);
    // Declared after parent and so destroyed before it: a QWidget deletes its children, and the
    // host becomes one of them below.
    Window inside(Rect(0, 0, 60, 22), BorderlessWindowMask);
    inside.host()->setParent(&parent, Qt::Widget);
    inside.host()->setGeometry(5, 4, 60, 22);
    parent.show();
    inside.hostActivated(true);
    EXPECT_EQ(inside.host()->geometry(), QRect(5, 4, 60, 22));
    // A window with a screen of its own would be brought back from here, as the frames above were.
    const Rect outside(visible.x() - 500, visible.maxY() + 500, 60, 22);
    inside.setFrame(outside);
    EXPECT_EQ(inside.frame(), outside) << "not moved onto the screen";
}

// The order of the entries is part of the check: for a move and for becoming main, the delegate
// comes first and the observers after it. hostMoved stands for the host's report, so no widget has
// to move.
TEST(WindowHost, MovesAndMainWindowChangesAreAnnouncedAfterTheDelegate)
{
    struct Delegate : WindowDelegate {
        QStringList* heard = nullptr;
        void windowDidMove(Window*) override { *heard << QStringLiteral("delegate move"); }
        void windowDidBecomeMain(Window*) override { *heard << QStringLiteral("delegate main"); }
    };
    QStringList heard;
    Delegate delegate;
    delegate.heard = &heard;
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100));
    window->setDelegate(&delegate);
    auto listener = std::make_shared<Object>();
    auto& center = NotificationCenter::defaultCenter();
    for (const QString& name : {Window::DidMoveNotification, Window::DidBecomeMainNotification})
        center.addObserver(listener, name, QVariant(), [&heard, &window](const Notification& n) {
            // The suffix is added only if the notification's object is this very window.
            heard << n.name + (n.objectRef() == window ? QStringLiteral(" of the window") : QString());
        });
    window->hostMoved();
    window->becomeMainWindow();
    EXPECT_EQ(heard, (QStringList{"delegate move", "NSWindowDidMoveNotification of the window", "delegate main",
                                  "NSWindowDidBecomeMainNotification of the window"}));

    // A window nobody shares tells its delegate only.
    heard.clear();
    // Made on the stack, so no shared pointer owns it that a notification could carry as its
    // object. The observers above are still registered for any sender, so a notification would
    // show up in heard.
    Window plain(Rect(0, 0, 10, 10));
    plain.setDelegate(&delegate);
    plain.hostMoved();
    EXPECT_EQ(heard, QStringList{"delegate move"});
    // The blocks refer to heard and window, which end with this test.
    center.removeObserver(listener.get());
}

TEST(WindowHost, HostedControlsSitOverTheirViewsWithRoundedFrames)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 300, 200));
    auto field = std::make_shared<TextField>(Rect(10.4, 20.6, 100.5, 22.2));
    auto button = std::make_shared<Button>(Rect(150, 20, 80, 30));
    window->contentView()->addSubview(field);
    window->contentView()->addSubview(button);
    window->orderFront();
    window->updateHostedViews();

    // Kept apart from the field, to see below that the same widget leaves the window and comes
    // back.
    QWidget* edit = field->widget();
    // The widget's y counts down from the top of the 200 points of content: 200 - (20.6 + 22.2) =
    // 157.2, rounded to 157.
    ASSERT_EQ(edit->parentWidget(), window->host());
    // Base rect (10.4, 20.6, 100.5, 22.2) is host pixels (10.4, 157.2, 100.5, 22.2): origin and size rounded.
    EXPECT_EQ(edit->geometry(), QRect(10, 157, 101, 22));
    EXPECT_TRUE(edit->isVisible());

    // Moving the superview moves the widget; a clipped view shows its visible part only.
    auto clip = std::make_shared<ClipView>(Rect(0, 100, 100, 50));
    auto document = std::make_shared<View>(Rect(0, 0, 100, 200));
    clip->setDocumentView(document);
    auto clipped = std::make_shared<TextField>(Rect(0, 30, 100, 40));
    document->addSubview(clipped);
    window->contentView()->addSubview(clip);
    window->updateHostedViews();
    // In the window the field spans y 100 + 30 = 130 to 170, so its top is at 200 - 170 = 30 in
    // the host. The geometry is that of the whole field; what the clip view hides is cut off by
    // the mask alone.
    EXPECT_EQ(clipped->widget()->geometry(), QRect(0, 30, 100, 40));
    // The clip view shows document y 0 to 50; the field's lower 20 points (unflipped: y 30 to 50) show.
    EXPECT_EQ(clipped->widget()->mask().boundingRect(), QRect(0, 20, 100, 20)) << "the part inside the clip view";
    // Drawn into a picture it is whole, its masked upper half included.
    const QImage whole = clipped->renderToImage(clipped->bounds(), 1.0, Color::grayColor());
    // Row 8 is among the masked rows 0 to 19, row 30 among the shown ones. Both must differ from
    // the grey the picture is filled with.
    for (const int row : {8, 30})
        EXPECT_NE(whole.pixelColor(50, row), Color::grayColor().toQt()) << "row " << row;

    // Out of the window the widget is hidden and parentless; back in, it shows again.
    field->removeFromSuperview();
    // With no parent, the widget is not deleted along with the host while the field is out of the
    // window.
    EXPECT_EQ(edit->parentWidget(), nullptr);
    EXPECT_FALSE(edit->isVisible());
    window->contentView()->addSubview(field);
    window->updateHostedViews();
    EXPECT_TRUE(edit->isVisible());
}

TEST(WindowHost, HostedControlsSendTheirActionsByName)
{
    struct Target : View {
        // Plain pointers: noting a sender does not keep it alive, which matters when the button
        // goes below.
        std::vector<std::pair<QString, Object*>> got;
        Target() : View(Rect(0, 0, 300, 200))
        {
            for (const char* a : {"buttonPressed:", "fieldEntered:"}) {
                const QString action = QString::fromLatin1(a);
                // The block takes its own copy of the name, as the loop's string is gone by the
                // time the action is sent.
                registerAction(action, [this, action](Object* sender) { got.emplace_back(action, sender); });
            }
        }
        bool acceptsFirstResponder() const override { return true; }
        void replaceAction(const QString& action, Action perform) { registerAction(action, std::move(perform)); }
    };
    auto window = std::make_shared<Window>(Rect(0, 0, 300, 200));
    auto target = std::make_shared<Target>();
    window->setContentView(target);
    // The controls are given no target, so their actions have to find one through the key window
    // and its first responder, which is the view that registered the names.
    window->makeKeyWindow();
    window->makeFirstResponder(target.get());
    auto button = std::make_shared<Button>(Rect(10, 10, 80, 30));
    auto field = std::make_shared<TextField>(Rect(10, 50, 80, 24));
    target->addSubview(button);
    target->addSubview(field);
    button->setTitle(QStringLiteral("OK"));
    button->setAction(QStringLiteral("buttonPressed:"));
    field->setAction(QStringLiteral("fieldEntered:"));
    field->setStringValue(QStringLiteral("hello"));

    button->performClick();
    // Emitting the line edit's signal stands for pressing Return in it.
    emit field->lineEdit()->returnPressed();
    ASSERT_EQ(target->got.size(), 2u);
    EXPECT_EQ(target->got[0], std::make_pair(QStringLiteral("buttonPressed:"), static_cast<Object*>(button.get())));
    EXPECT_EQ(target->got[1], std::make_pair(QStringLiteral("fieldEntered:"), static_cast<Object*>(field.get())));
    EXPECT_EQ(field->stringValue(), QStringLiteral("hello"));
    EXPECT_EQ(button->title(), QStringLiteral("OK"));

    // An action that throws, and one that removes its own button: reported, nothing breaks.
    target->replaceAction(QStringLiteral("buttonPressed:"), [&](Object*) {
        // Gives up the superview's share and the test's own while performClick is still running,
        // so the button has to last until that call is done. The exception must end up in the log
        // and not reach the caller.
        button->removeFromSuperview();
        button.reset();
        throw std::runtime_error("action failed");
    });
    LogCapture capture;
    // A second shared pointer here would keep the button alive and defeat the case.
    Button* raw = button.get();
    raw->performClick();
    EXPECT_TRUE(capture.contains(QStringLiteral("action failed")));
    EXPECT_EQ(target->subviews().size(), 1u);
    // No event loop runs in this test, so deletions that Qt has put off are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowHost, HostedControlsAppearInPicturesOfTheViews)
{
    // There is no window, so the button's picture cannot come from a widget shown on a host.
    auto root = std::make_shared<View>(Rect(0, 0, 120, 40));
    auto button = std::make_shared<Button>(Rect(10, 5, 100, 30));
    button->setTitle(QStringLiteral("Press"));
    root->addSubview(button);
    const QImage picture = root->renderToImage(root->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(picture, QStringLiteral("hosted-button"));
    // Picture rows count down, but the frame lies in the middle of the height (40 - 35 = 5), so it
    // covers rows 5 to 34 either way up. Asking for more than 100 of its 3000 pixels to differ
    // from white leaves the widget style free to look as it likes.
    int drawn = 0;
    for (int y = 5; y < 35; ++y)
        for (int x = 10; x < 110; ++x)
            drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 100) << "the button's picture is drawn in the view's frame";
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(WindowHost, TransparentFloatingWindowsThatNeverTakeTheFocus)
{
    struct Floating : Window {
        using Window::Window;
        bool canBecomeKeyWindow() const override { return false; }
        bool canBecomeMainWindow() const override { return false; }
    };
    auto document = std::make_shared<Window>(Rect(0, 0, 200, 100));
    // Becomes key and main first, so that there is something for the floating window to take away.
    document->makeKeyAndOrderFront();
    auto floating = std::make_shared<Floating>(Rect(50, 50, 40, 30), BorderlessWindowMask);
    EXPECT_TRUE(floating->host()->windowFlags().testFlag(Qt::FramelessWindowHint));

    // See-through: the clear background leaves transparent pixels.
    floating->setOpaque(false);
    floating->setBackgroundColor(Color::clearColor());
    EXPECT_TRUE(floating->host()->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(floating->pixelsInRect(Rect(0, 0, 40, 30)).pixelColor(5, 5).alpha(), 0);

    floating->setAlphaValue(0.95);
    EXPECT_EQ(floating->alphaValue(), 0.95);
    // Values above 1 are held at 1, while 0.95 comes back unrounded.
    floating->setAlphaValue(2);
    EXPECT_EQ(floating->alphaValue(), 1.0);
    floating->setHasShadow(false);
    EXPECT_TRUE(floating->host()->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    floating->setHasShadow(true);
    EXPECT_FALSE(floating->host()->windowFlags().testFlag(Qt::NoDropShadowWindowHint));

    // Levels, by the window server's keys: above the normal level the window floats.
    struct Key {
        int key;
        int level;
    };
    // 99 is a key without a level of its own and falls back to the normal one.
    for (const Key& k : {Key{4, NormalWindowLevel}, Key{5, FloatingWindowLevel}, Key{9, StatusWindowLevel},
                         Key{10, ModalPanelWindowLevel}, Key{11, PopUpMenuWindowLevel}, Key{99, NormalWindowLevel}})
        EXPECT_EQ(windowLevelForKey(k.key), k.level) << k.key;
    floating->setLevel(StatusWindowLevel);
    EXPECT_EQ(floating->level(), StatusWindowLevel);
    EXPECT_TRUE(floating->host()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Shown, it leaves the key and main windows alone, and cannot take them.
    floating->orderFront();
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(floating->host()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(floating->host()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Tries both ways to the focus, asked for in code and reported by the host. The window's two
    // refusals must hold in either case.
    floating->makeKeyAndOrderFront();
    floating->hostActivated(true);
    EXPECT_EQ(Application::keyWindow(), document.get());
    EXPECT_EQ(Application::mainWindow(), document.get());

    // Qt hides a widget when its window flags are set anew, so the window has to show its host
    // again after dropping the stay-on-top flag.
    floating->setLevel(NormalWindowLevel);
    EXPECT_TRUE(floating->isVisible()) << "a change of level keeps it shown";
    EXPECT_FALSE(floating->host()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace

// A window whose owner lets go of it as it closes, closed from inside its
// own host's handling of a key, a click or the window manager's close (as a
// document's window is by Ctrl+W, File ▸ Close or the title bar's button):
// the window and its host outlive that handling, and go right after it.
TEST(WindowHost, AWindowClosedByItsOwnInputGoesOnlyOnceThatInputWasHandled)
{
    struct Closer : View {
        using View::View;
        bool acceptsFirstResponder() const override { return true; }
        // Closes the window in the middle of the event's delivery, with the host's own handler
        // still on the call stack.
        void keyDown(const Event&) override { window()->performClose(); }
        void mouseDown(const Event&) override { window()->performClose(); }
    };
    // Holds the window's only lasting share and drops it during the close, so nothing in the test
    // keeps the window alive past that point.
    struct Owner : WindowDelegate {
        std::shared_ptr<Window> window;
        void windowWillClose(Window*) override { window.reset(); }
    };
    struct Input {
        const char* name;
        std::function<void(QWidget*)> deliver;
    };
    const Input inputs[] = {
        {"key", [](QWidget* host) {
             // sendEvent returns once the event has been handled, so the end of deliver marks the
             // end of the handling.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
             QApplication::sendEvent(host, &press);
         }},
        {"click", [](QWidget* host) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), host->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(host, &press);
         }},
        {"window manager", [](QWidget* host) { host->close(); }},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        Owner owner;
        owner.window = std::make_shared<Window>(Rect(100, 100, 200, 100));
        owner.window->setDelegate(&owner);
        const auto closer = std::make_shared<Closer>(Rect(0, 0, 200, 100));
        owner.window->setContentView(closer);
        owner.window->makeKeyAndOrderFront();
        owner.window->makeFirstResponder(closer.get());
        // Neither of these keeps anything alive: the weak pointer expires with the window, the
        // QPointer turns null with the widget.
        const std::weak_ptr<Window> weak = owner.window;
        const QPointer<QWidget> host = owner.window->host();

        // The program's loop runs: the input comes as one of its events.
        QEventLoop loop;
        bool keptWhileHandled = false;
        // Sent from inside the loop, because a deletion put off with Qt's deferred delete happens
        // when control is back in the loop.
        QTimer::singleShot(0, &loop, [&] {
            input.deliver(host);
            // Still within the same timer call, just after the handling: window and host must both
            // exist here, although the owner has already let go.
            keptWhileHandled = !host.isNull() && !weak.expired();
        });
        // If something keeps the window or its host for good, the loop ends after 10 seconds and
        // the checks below fail, where it would otherwise hang.
        const QDeadlineTimer deadline(10000);
        QTimer poll;
        // Looks every 5 ms and leaves the loop only when both are gone, in whichever order they
        // go.
        poll.callOnTimeout([&] {
            if ((weak.expired() && host.isNull()) || deadline.hasExpired())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        EXPECT_TRUE(keptWhileHandled);
        EXPECT_EQ(owner.window, nullptr) << "closed";
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(host.isNull());
    }
}
