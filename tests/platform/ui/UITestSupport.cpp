/*
 * Drives platform windows from tests as a user would, and checks or saves the pictures they draw.
 * The key and mouse helpers post a press together with its release and only then dispatch, so a
 * press that starts a tracking loop finds the rest of the gesture already queued. Menus are Qt
 * popups outside that queue, so they get Qt key events sent to them directly. The functions that
 * look up a character's place answer in window coordinates, which can go straight to the click and
 * drag helpers.
 */
#include "UITestSupport.h"

#include "platform/ui/FieldEditor.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>

namespace uitest {

QString savePNG(const QImage& image, const QString& name)
{
    QString dir = qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pictures");
    // QImage::save creates no folders, so the whole path is made first; mkpath also succeeds when
    // it already exists.
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const platform::Color& color, int tolerance)
{
    // pixelColor is only valid inside the image, so a bad coordinate becomes a failure with its
    // own message.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the image";
    const QColor actual = image.pixelColor(x, y);
    const QColor expected = color.toQt();
    // Each channel, alpha included, may differ by the tolerance itself: with 8, an expected 128
    // accepts 120 to 136.
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
                      && std::abs(actual.blue() - expected.blue()) <= tolerance
                      && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.name(QColor::HexArgb).toStdString()
                                         << ", expected " << expected.name(QColor::HexArgb).toStdString();
}

namespace {

void post(platform::Window& window, const platform::Event& event)
{
    window.postEvent(event);
}

} // namespace

void pressKey(platform::Window& window, const QString& characters, quint32 modifierFlags)
{
    using platform::Event;
    using platform::EventType;
    // Letters with Command or Control come as their plain letter.
    const QString plain = characters.size() == 1 && characters[0].isLetter() ? characters.toLower() : characters;
    // The second text loses its case unless Shift is held: "A" without flags goes out as "A" and
    // "a", with Shift as "A" twice. Digits, function keys and longer strings are the same in both.
    for (EventType type : {EventType::KeyDown, EventType::KeyUp})
        post(window, Event::keyEvent(type, platform::Point(), modifierFlags, 0, window.windowNumber(), characters,
                                     (modifierFlags & platform::ShiftKeyMask) ? characters : plain, false, 0));
    window.dispatchQueuedEvents();
}

void pressKey(platform::Window& window, char16_t key, quint32 modifierFlags)
{
    pressKey(window, QString(QChar(key)), modifierFlags);
}

void typeText(platform::Window& window, const QString& text)
{
    // Each key is dispatched before the next is posted. The loop goes by UTF-16 units, so a
    // character outside the basic plane makes two presses.
    for (QChar c : text)
        pressKey(window, QString(c));
}

void click(platform::Window& window, const platform::Point& location, int clickCount)
{
    using platform::Event;
    using platform::EventType;
    post(window, Event::mouseEvent(EventType::LeftMouseDown, location, 0, 0, window.windowNumber(), clickCount));
    post(window, Event::mouseEvent(EventType::LeftMouseUp, location, 0, 0, window.windowNumber(), clickCount));
    window.dispatchQueuedEvents();
}

void contextClick(platform::Window& window, const platform::Point& location, quint32 modifierFlags)
{
    using platform::Event;
    using platform::EventType;
    // The flags travel with the event in both cases; Control only decides which button is used.
    const bool control = modifierFlags & platform::ControlKeyMask;
    post(window, Event::mouseEvent(control ? EventType::LeftMouseDown : EventType::RightMouseDown, location, modifierFlags, 0,
                                   window.windowNumber(), 1));
    post(window, Event::mouseEvent(control ? EventType::LeftMouseUp : EventType::RightMouseUp, location, modifierFlags, 0,
                                   window.windowNumber(), 1));
    window.dispatchQueuedEvents();
}

QMenu* openMenu()
{
    // Lets Qt work off pending events first, so a menu whose opening is still queued is up before
    // the lookup.
    QCoreApplication::processEvents();
    // The cast also answers nullptr for a popup that is not a QMenu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void pressKeyInMenu(QMenu* menu, int key)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QCoreApplication::sendEvent(menu, &event);
    }
    QCoreApplication::processEvents();
}

void drag(platform::Window& window, const platform::Point& from, const std::vector<platform::Point>& to)
{
    using platform::Event;
    using platform::EventType;
    post(window, Event::mouseEvent(EventType::LeftMouseDown, from, 0, 0, window.windowNumber(), 1));
    for (const platform::Point& p : to)
        post(window, Event::mouseEvent(EventType::LeftMouseDragged, p, 0, 0, window.windowNumber(), 0));
    // Without drag points the release falls on the starting point, which makes the gesture a plain
    // click.
    post(window, Event::mouseEvent(EventType::LeftMouseUp, to.empty() ? from : to.back(), 0, 0, window.windowNumber(), 1));
    window.dispatchQueuedEvents();
}

platform::Point pointAtCharacter(platform::TextView& view, qsizetype index)
{
    // A cursor of its own on the document, so the view's selection and caret stay where they are.
    QTextCursor cursor(view.textEdit()->document());
    cursor.setPosition(int(index));
    // cursorRect answers in viewport coordinates, so the point is mapped to the text edit before
    // it is converted to the window.
    const QPoint inEdit = view.textEdit()->viewport()->mapTo(view.textEdit(), view.textEdit()->cursorRect(cursor).center());
    return view.convertPointToView(platform::Point(inEdit.x(), inEdit.y()), nullptr);
}

platform::Point pointAtCharacter(platform::TextField& field, qsizetype index)
{
    platform::FieldEditor* editor = field.currentEditor();
    // ASSERT_NE needs a function returning void, so the failure is recorded here and the null case
    // returns separately.
    EXPECT_NE(editor, nullptr) << "the field is not being edited";
    if (!editor)
        return platform::Point();
    const platform::Rect frame = field.superview() ? field.superview()->convertRectToView(field.frame(), nullptr) : field.frame();
    double low = -1, high = -1;
    // Tries the field's middle line in quarter-point steps and keeps the first and last x that
    // give the index. Hits from 40 to 47.75 answer 43.875, well away from the neighbouring
    // characters.
    for (double x = frame.minX(); x < frame.maxX(); x += 0.25) {
        if (editor->characterIndexForPoint(platform::Point(x, frame.midY())) == index) {
            if (low < 0)
                low = x;
            high = x;
        }
    }
    EXPECT_GE(low, 0) << "no place for index " << index;
    return platform::Point((low + high) / 2, frame.midY());
}

} // namespace uitest
