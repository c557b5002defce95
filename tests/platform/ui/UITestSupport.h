#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QImage>
#include <QMenu>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace platform {

inline void PrintTo(const Rect& r, std::ostream* os) { *os << toString(r).toStdString(); }
inline void PrintTo(const Point& p, std::ostream* os) { *os << toString(p).toStdString(); }
inline void PrintTo(const Size& s, std::ostream* os) { *os << toString(s).toStdString(); }
inline void PrintTo(const TextRange& r, std::ostream* os) { *os << "(" << r.location << ", " << r.length << ")"; }

} // namespace platform

namespace uitest {

// Saves image as name.png in the test's temporary folder (or in
// $DAYBROOK_TEST_PNG_DIR when set, to look at it) and answers the path.
QString savePNG(const QImage& image, const QString& name);

// Whether the pixel at (x, y) (pixel rows from the top) is near color.
::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const platform::Color& color, int tolerance = 8);

// Input as the user gives it: events posted to the window's queue, which is
// then worked off (a view's tracking loop takes the events that follow).
// A key down and up; characters are the key's (a function-key character for
// arrows, Tab, Backspace ...).
void pressKey(platform::Window& window, const QString& characters, quint32 modifierFlags = 0);
void pressKey(platform::Window& window, char16_t key, quint32 modifierFlags = 0);
// One key per character.
void typeText(platform::Window& window, const QString& text);
// A press and a release at a point of the window (base coordinates).
void click(platform::Window& window, const platform::Point& location, int clickCount = 1);
// A right click at a point of the window; with Control among the flags a
// Control-click of the left button instead.
void contextClick(platform::Window& window, const platform::Point& location, quint32 modifierFlags = 0);
// The context menu open now (nullptr when none), and a key pressed in it
// as the user presses it (Qt::Key_Down, Qt::Key_Return ...).
QMenu* openMenu();
void pressKeyInMenu(QMenu* menu, int key);
// A press at from, drags to the points, and a release at the last.
void drag(platform::Window& window, const platform::Point& from, const std::vector<platform::Point>& to);

// A point of the field's window over the place of index in the text of a
// field that is being edited (the middle of the points that give it).
platform::Point pointAtCharacter(platform::TextField& field, qsizetype index);
// A point of the view's window over the place of index in its text.
platform::Point pointAtCharacter(platform::TextView& view, qsizetype index);

class FlippedView : public platform::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A view that draws a fill and remembers what it was asked to draw.
class RecordingView : public platform::View {
public:
    RecordingView(const QString& name, const platform::Rect& frame, bool flipped, std::vector<std::pair<QString, platform::Rect>>* log)
        : View(frame), m_name(name), m_flipped(flipped), m_log(log) {}

    bool isFlipped() const override { return m_flipped; }
    void drawRect(const platform::Rect& rect) override
    {
        if (m_log)
            m_log->emplace_back(m_name, rect);
    }

private:
    QString m_name;
    bool m_flipped;
    std::vector<std::pair<QString, platform::Rect>>* m_log;
};

} // namespace uitest
