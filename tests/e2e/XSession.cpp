/*
 * Runs a virtual X screen for a test and drives it through command-line tools. The constructor
 * starts Xvfb and learns its display number, which environment() hands to the tools as DISPLAY.
 * Windows, focus, mouse and keys go through xdotool, places and properties are read from the text
 * that xwininfo and xprop print, and pictures come from xwd, whose dump imageFromWindowDump
 * decodes. The calls block, the waiting ones polling until a deadline, and tell of failure in what
 * they return. Keys and clicks go wherever focus and pointer are, so focus() and moveMouse() come
 * first.
 */
#include "XSession.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

#include <bit>

namespace {

// Milliseconds between two looks in the waiting loops, and the longest single wait for Xvfb's
// output.
constexpr int kPoll = 100;

} // namespace

XSession::XSession(int width, int height)
{
    // -displayfd: the server takes the first free display and writes its
    // number, so parallel test runs never share one.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // The display number comes on standard output (descriptor 1), which is why the channels are
    // kept separate. Without -noreset the server would reset itself whenever its last client left,
    // and the tools used here are clients that come and go. The depth of 24 gives the pixel
    // layouts imageFromWindowDump accepts.
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb did not start: %1").arg(m_server.errorString());
        return;
    }
    QByteArray number;
    QDeadlineTimer deadline(20000);
    // The number may arrive in pieces, so it counts as complete at its newline: "1" and then "2\n"
    // make 12. A server that exits ends the loop before the deadline.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(kPoll);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb gave no display: %1").arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
        return;
    }
    // "12\n" becomes ":12". The failing paths above return before this and leave the reason in
    // m_error.
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

XSession::~XSession()
{
    // The window manager is a client of the server, so it is stopped while the server still runs.
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.kill();
        m_windowManager.waitForFinished(5000);
    }
    if (m_server.state() != QProcess::NotRunning) {
        // On a terminate request Xvfb removes its lock file and socket; a kill leaves them behind,
        // so it comes after five seconds without an exit.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool XSession::startWindowManager()
{
    if (!isRunning())
        return false;
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(10000))
        return false;
    // A window manager announces itself on the root window once it runs.
    QDeadlineTimer deadline(20000);
    // If openbox exits early, the loop stops at once instead of using up the deadline.
    while (!deadline.hasExpired() && m_windowManager.state() == QProcess::Running) {
        // The text is checked, as xprop also answers when the property is not set; "window id"
        // appears once a manager has set it.
        const std::optional<QString> check = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check && check->contains(QLatin1String("window id")))
            return true;
        QThread::msleep(kPoll);
    }
    return false;
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    return environment;
}

// Gives the tool's standard output, or nullopt when it could not be started, ran out of time,
// crashed or exited with a non-zero status. An empty string is therefore a success that printed
// nothing.
std::optional<QString> XSession::run(const QString& program, const QStringList& arguments, int milliseconds) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(milliseconds)) {
        tool.kill();
        tool.waitForFinished(5000);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The body runs before the deadline is tested, so even a time of 0 looks once. The result 0 stands
// for no window, as X gives no window that number.
unsigned long XSession::waitForWindow(const QString& namePattern, int milliseconds) const
{
    QDeadlineTimer deadline(milliseconds);
    do {
        // --onlyvisible: Qt makes windows of its own (selection owner,
        // clipboard) that are never mapped.
        if (const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})) {
            // The search prints one decimal number a line; when several windows match, the first
            // one listed is taken.
            const QStringList windows = found->split(u'\n', Qt::SkipEmptyParts);
            if (!windows.isEmpty())
                return windows.first().toULong();
        }
        QThread::msleep(kPoll);
    } while (!deadline.hasExpired());
    return 0;
}

bool XSession::waitForNoWindow(const QString& namePattern, int milliseconds) const
{
    QDeadlineTimer deadline(milliseconds);
    do {
        // xdotool search fails when nothing matches.
        const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
        if (!found || found->trimmed().isEmpty())
            return true;
        QThread::msleep(kPoll);
    } while (!deadline.hasExpired());
    return false;
}

QString XSession::windowName(unsigned long window) const
{
    return xdotool({QStringLiteral("getwindowname"), QString::number(window)}).value_or(QString()).trimmed();
}

QString XSession::windowClass(unsigned long window) const
{
    // WM_CLASS(STRING) = "instance", "class"
    const QString property = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_CLASS")})
                                 .value_or(QString());
    // Split at the quotes, the pieces are the text before the instance, the instance, the comma,
    // the class and the rest, so the class is piece 3. A property that is not set has no quotes
    // and gives an empty string.
    const QStringList quoted = property.split(u'"');
    return quoted.size() >= 4 ? quoted[3] : QString();
}

std::optional<QRect> XSession::windowGeometry(unsigned long window) const
{
    // xwininfo's absolute corner is where the window is on the screen, also
    // inside a window manager's frame (xdotool adds the frame's offset twice).
    const auto info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!info)
        return std::nullopt;
    // The multiline option lets ^ match at each line, so a label must open its line. The optional
    // minus sign takes in windows that reach past the screen's left or top edge.
    const auto value = [&](const QString& label) -> std::optional<int> {
        const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(label)),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(*info);
        return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
    };
    const auto x = value(QStringLiteral("Absolute upper-left X"));
    const auto y = value(QStringLiteral("Absolute upper-left Y"));
    const auto width = value(QStringLiteral("Width"));
    const auto height = value(QStringLiteral("Height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

std::optional<QPoint> XSession::windowOrigin(unsigned long window) const
{
    const auto info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!info)
        return std::nullopt;
    std::optional<int> x, y;
    // Finds the same corner as windowGeometry, but does not need the size: "Absolute upper-left X:
    // 660" gives 660 from the part after the first colon.
    for (const QString& line : info->split(u'\n', Qt::SkipEmptyParts)) {
        const QString entry = line.trimmed();
        if (entry.startsWith(QLatin1String("Absolute upper-left X:")))
            x = entry.section(u':', 1).trimmed().toInt();
        else if (entry.startsWith(QLatin1String("Absolute upper-left Y:")))
            y = entry.section(u':', 1).trimmed().toInt();
    }
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

bool XSession::focus(unsigned long window) const
{
    // No window manager runs: the input focus is set directly.
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}).has_value();
}

// Needs a running window manager: activation is a request to it, and alt+F4 is its own key
// binding. True means that the key was sent; waitForNoWindow tells whether the window went.
bool XSession::closeWindow(unsigned long window) const
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)}).has_value()
        && key(QStringLiteral("alt+F4"));
}

bool XSession::moveMouse(int x, int y) const
{
    // "x:12 y:34 screen:0 window:56"
    const QString at = xdotool({QStringLiteral("getmouselocation")}).value_or(QString());
    // With --sync xdotool waits for the pointer to move, which it would not do if it were already
    // there. The space at the end of the pattern keeps y:3 from matching y:34.
    if (at.startsWith(QStringLiteral("x:%1 y:%2 ").arg(x).arg(y)))
        return true;
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)}).has_value();
}

bool XSession::click(int button, int repeat) const
{
    // The 80 ms between repeats are short enough for two clicks to count as a double click, as
    // toggleMaximised needs.
    return xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat), QStringLiteral("--delay"),
                    QStringLiteral("80"), QString::number(button)})
        .has_value();
}

std::optional<QRect> XSession::outerFrame(unsigned long window) const
{
    // xwininfo gives the client's place on the screen; the manager's frame
    // extents ("left, right, top, bottom") lie around it.
    const auto info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const auto extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!info || !extents)
        return std::nullopt;
    // Unlike in windowGeometry, a label that is not found counts as 0 here.
    const auto value = [&](const QString& label) {
        const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch match = line.match(*info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    // Without the property there is no "=" in the answer, the list is empty and each side is 0, so
    // the frame equals the client.
    const QStringList sides = extents->section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    const auto side = [&](int index) { return sides.size() == 4 ? sides[index].trimmed().toInt() : 0; };
    const QRect client(value(QStringLiteral("Absolute upper-left X")), value(QStringLiteral("Absolute upper-left Y")),
                       value(QStringLiteral("Width")), value(QStringLiteral("Height")));
    // The extents come as left, right, top, bottom, but adjusted() takes left, top, right, bottom.
    // A client at (100, 100) of 800 by 600 with extents 1, 1, 20, 5 gives (99, 80) and 802 by 625.
    return client.adjusted(-side(0), -side(2), side(1), side(3));
}

bool XSession::toggleMaximised(unsigned long window) const
{
    const std::optional<QRect> outer = outerFrame(window);
    const std::optional<QRect> inner = windowGeometry(window);
    if (!outer || !inner || outer->width() <= 0)
        return false;
    // The title bar: the top band of the frame, above the client.
    const int titleBar = outer->height() - inner->height();
    if (titleBar <= 0)
        return false;
    return moveMouse(outer->center().x(), outer->y() + titleBar / 3) && click(1, 2);
}

bool XSession::key(const QString& keys) const
{
    // Modifiers still held down are released for the stroke, so that they do not turn it into
    // another shortcut.
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}).has_value();
}

bool XSession::type(const QString& text) const
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}).has_value();
}

QImage XSession::capture(unsigned long window) const
{
    QStringList arguments{QStringLiteral("-silent")};
    // Window 0 stands for the whole screen.
    arguments += window ? QStringList{QStringLiteral("-id"), QString::number(window)} : QStringList{QStringLiteral("-root")};
    // run() is not used here because it decodes output as text, and a dump is binary. If xwd fails
    // without writing a dump, the decoder returns a null image.
    QProcess xwd;
    xwd.setProcessEnvironment(environment());
    xwd.start(QStringLiteral("xwd"), arguments);
    if (!xwd.waitForFinished(20000)) {
        xwd.kill();
        xwd.waitForFinished(5000);
        return QImage();
    }
    return imageFromWindowDump(xwd.readAllStandardOutput());
}

// Reads the header, the colour map and then the pixels, and returns a null image for a layout it
// does not know or a dump shorter than its header states.
QImage imageFromWindowDump(const QByteArray& dump)
{
    // The header: 25 32-bit fields, then the window's name.
    enum Field {
        HeaderSize, FileVersion, PixmapFormat, PixmapDepth, PixmapWidth, PixmapHeight, XOffset, ByteOrder, BitmapUnit,
        BitmapBitOrder, BitmapPad, BitsPerPixel, BytesPerLine, VisualClass, RedMask, GreenMask, BlueMask, BitsPerRGB,
        ColormapEntries, ColorCount, WindowWidth, WindowHeight, WindowX, WindowY, WindowBorderWidth, FieldCount
    };
    constexpr qsizetype kColorSize = 12;
    if (dump.size() < FieldCount * 4)
        return QImage();
    // Header and colour map are big-endian whatever ByteOrder says; that field applies to the
    // pixels.
    const auto field = [&dump](int index) { return qFromBigEndian<quint32>(dump.constData() + index * 4); };
    const quint32 headerSize = field(HeaderSize);
    const quint32 width = field(PixmapWidth);
    const quint32 height = field(PixmapHeight);
    const quint32 bytesPerLine = field(BytesPerLine);
    // ZPixmap on a true- or direct-colour visual, as Xvfb's 24-bit screens
    // give: pixels of 4 bytes, or of 3 once a program has installed a
    // direct-colour map (xwd then reports 24 bits a pixel). The pixel's size
    // comes from its bits: xwd may pack 3-byte pixels into lines as long as
    // 4-byte ones would need.
    if (field(FileVersion) != 7 || field(PixmapFormat) != 2 || (field(VisualClass) != 4 && field(VisualClass) != 5)
        || headerSize < FieldCount * 4 || width == 0 || height == 0)
        return QImage();
    if (field(BitsPerPixel) != 32 && field(BitsPerPixel) != 24)
        return QImage();
    const quint32 step = field(BitsPerPixel) / 8;
    // Multiplied in 64 bits, so that a huge width cannot wrap round and pass. Longer lines are
    // allowed: 4 pixels of 3 bytes fit a line of 16.
    if (quint64(step) * width > bytesPerLine)
        return QImage();
    // The header size covers the name too. With 102 bytes of header and 256 map entries the pixels
    // start at 102 + 256 * 12 = 3174.
    const qsizetype pixels = qsizetype(headerSize) + qsizetype(field(ColorCount)) * kColorSize;
    if (pixels < 0 || pixels + qsizetype(bytesPerLine) * height > dump.size())
        return QImage();
    const bool littleEndian = field(ByteOrder) == 0;
    const quint32 masks[3] = {field(RedMask), field(GreenMask), field(BlueMask)};
    // Moves the masked bits down and scales them to 0 to 255: 0xc800 under the mask 0xff00 gives
    // 200, and a full 5-bit channel 31 * 255 / 31 = 255. An empty mask is caught first, as its 32
    // trailing zeros would make the shift undefined.
    const auto channel = [](quint32 value, quint32 mask) {
        return mask ? int((value & mask) >> std::countr_zero(mask)) * 255 / int(mask >> std::countr_zero(mask)) : 0;
    };
    // A direct-colour visual looks each channel up in the dump's colour map.
    const quint32 colours = field(ColorCount);
    // Channels run up to 255, so the map is used when it has at least 256 entries; otherwise the
    // channel values are taken as they are.
    const bool direct = field(VisualClass) == 5 && colours >= 256;
    // An entry holds a 4-byte pixel number, then red, green and blue in 16 bits each, at bytes 4,
    // 6 and 8. The upper byte is kept: 0xf500 gives 245.
    const auto mapped = [&](int index, int offset) {
        const char* entry = dump.constData() + headerSize + qsizetype(index) * kColorSize;
        return int(qFromBigEndian<quint16>(entry + 4 + offset * 2) >> 8);
    };
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        // Rows are stepped by the stated line length, which skips any padding after the last
        // pixel.
        const char* row = dump.constData() + pixels + qsizetype(y) * bytesPerLine;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            const char* at = row + x * step;
            // Three-byte pixels are put together byte by byte, since a 4-byte read at the last one
            // could run past the dump. The bytes 1e 14 0a, least significant first, make 0x0a141e:
            // red 10, green 20, blue 30 under the usual masks. The uchar casts keep bytes from
            // 0x80 up from turning negative.
            const quint32 value = step == 4 ? (littleEndian ? qFromLittleEndian<quint32>(at) : qFromBigEndian<quint32>(at))
                                            : (littleEndian ? quint32(uchar(at[0])) | quint32(uchar(at[1])) << 8 | quint32(uchar(at[2])) << 16
                                                            : quint32(uchar(at[2])) | quint32(uchar(at[1])) << 8 | quint32(uchar(at[0])) << 16);
            const int red = channel(value, masks[0]), green = channel(value, masks[1]), blue = channel(value, masks[2]);
            out[x] = direct ? qRgb(mapped(red, 0), mapped(green, 1), mapped(blue, 2)) : qRgb(red, green, blue);
        }
    }
    return image;
}
