#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// A private X server (Xvfb on a display it picks itself) and the X tools
// that drive and capture windows on it as a user's desktop would: xdotool
// for the pointer and the keys, xwd for pictures. Every call is bounded in
// time; the server goes with the object, whatever path the test took.
class XSession {
public:
    XSession(int width = 1280, int height = 960);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Whether the server runs; why not when it does not.
    bool isRunning() const { return !m_display.isEmpty(); }
    QString error() const { return m_error; }
    // ":N", for DISPLAY.
    QString display() const { return m_display; }
    // Starts a window manager (openbox) on the display, as a user's desktop
    // has one, and waits until it manages windows; false when it did not
    // come. It goes with the server.
    bool startWindowManager();

    // What a tool printed; nothing when it failed or ran out of time.
    std::optional<QString> run(const QString& program, const QStringList& arguments, int milliseconds = 10000) const;
    std::optional<QString> xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments); }

    // The first shown window whose name matches the pattern, waiting for it
    // up to the time limit; 0 when none came.
    unsigned long waitForWindow(const QString& namePattern, int milliseconds = 30000) const;
    // Whether the window is gone within the time limit.
    bool waitForNoWindow(const QString& namePattern, int milliseconds = 30000) const;
    // A window's name, and its frame on the screen (x, y, width, height).
    QString windowName(unsigned long window) const;
    // The program's name in the window's class (WM_CLASS), as xdotool
    // searches by it; empty when the window has none.
    QString windowClass(unsigned long window) const;
    std::optional<QRect> windowGeometry(unsigned long window) const;
    // Where the window's contents stand on the screen, also inside the
    // frame a window manager gave it (the place to add a point of a
    // capture to); nothing when it is unknown.
    std::optional<QPoint> windowOrigin(unsigned long window) const;

    // Input to the window under the pointer / with the focus, as XTEST
    // gives it (the same path as a real keyboard and mouse).
    bool focus(unsigned long window) const;
    // Moves the pointer and waits until it is there (at once when it is
    // there already: xdotool's wait for it to move would never end).
    bool moveMouse(int x, int y) const;
    bool click(int button = 1, int repeat = 1) const;
    // The window with what the window manager draws around it (title bar
    // and borders, from the frame extents it announces), on the screen;
    // nothing when a tool failed.
    std::optional<QRect> outerFrame(unsigned long window) const;
    // Maximises the window, or gives it back its size, as a user does with a
    // double click on the window manager's title bar; false without a title
    // bar or when a tool failed.
    bool toggleMaximised(unsigned long window) const;
    // Closes the window as a user does through the window manager (it is
    // made active, then Alt+F4 asks openbox to close it); needs the window
    // manager.
    bool closeWindow(unsigned long window) const;
    // Key names as xdotool knows them: "Return", "ctrl+z", "ctrl+shift+z".
    bool key(const QString& keys) const;
    bool type(const QString& text) const;

    // A picture of the window's contents (or of the whole screen for 0)
    // through xwd; a null image when the capture failed.
    QImage capture(unsigned long window = 0) const;

private:
    QProcessEnvironment environment() const;

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_error;
};

// The picture of an X window dump (what xwd writes) of a true-colour
// screen; a null image for anything else. The header's fields are
// big-endian; the pixels follow the byte order the header names.
QImage imageFromWindowDump(const QByteArray& dump);
