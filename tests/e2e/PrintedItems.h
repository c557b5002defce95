#pragma once

#include "XSession.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "XSession.h"

// Items of today for the printing journeys, a probe for their colours on a
// printed page or a window, and the print dialog answered with a file.

// An appointment of today from the hour for two hours, in its colour.
inline QByteArray appointmentToday(const char* uid, const QString& summary, int hour, const char* color)
{
    return QStringLiteral("<Appointment startTime=\"%1 %2:00:00\" endTime=\"%1 %3:00:00\" uid=\"%4\" sequence=\"0\" color=\"%5\">"
                          "<summary>%6</summary></Appointment>\n")
        .arg(QDate::currentDate().toString(Qt::ISODate))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(hour + 2, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(uid), QString::fromLatin1(color), summary)
        .toUtf8();
}

// The pixels of the colour's hue (items are filled with a lighter tint of their colour).
inline int pixelsOfHue(const QImage& page, const QColor& colour)
{
    int found = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const int apart = std::abs(c.hsvHue() - colour.hsvHue());
            if (c.hsvSaturation() > 60 && std::min(apart, 360 - apart) < 10)
                ++found;
        }
    return found;
}

// The print panel's controls, from its top left corner (its content is
// 840 x 680).
inline const QPoint kStylePopUpFromTopLeft(585, 24);
inline const QPoint kPrintButtonFromTopLeft(782, 654);
inline const QPoint kCancelButtonFromTopLeft(677, 654);
inline const QPoint kTemplatePopUpFromTopLeft(750, 24);
inline const QPoint kPortraitFromTopLeft(330, 535);
inline const QPoint kLeftMarginFromTopLeft(100, 561);

// Clicks a place of the panel (its frame given), then lets it redraw.
inline bool clickInPanel(const XSession& x, const QRect& panel, const QPoint& fromTopLeft)
{
    const QPoint at = panel.topLeft() + fromTopLeft;
    if (!x.moveMouse(at.x(), at.y()) || !x.click())
        return false;
    QThread::msleep(800);
    return true;
}

// Opens the pop-up at a place of the panel and picks the item `below`
// items under the one shown.
inline bool chooseInPanelPopUp(const XSession& x, const QRect& panel, const QPoint& fromTopLeft, int below)
{
    const QPoint at = panel.topLeft() + fromTopLeft;
    if (!x.moveMouse(at.x(), at.y()) || !x.click())
        return false;
    QThread::msleep(500);
    for (int i = 0; i < below; ++i)
        if (!x.key(QStringLiteral("Down")))
            return false;
    if (!x.key(QStringLiteral("Return")))
        return false;
    QThread::msleep(1000);
    return true;
}

// Types text into the field at a place of the panel, in place of what it
// holds, and confirms it with Return.
inline bool enterInPanelField(const XSession& x, const QRect& panel, const QPoint& fromTopLeft, const QString& text)
{
    const QPoint at = panel.topLeft() + fromTopLeft;
    if (!x.moveMouse(at.x(), at.y()) || !x.click())
        return false;
    QThread::msleep(300);
    if (!x.key(QStringLiteral("ctrl+a")) || !x.type(text) || !x.key(QStringLiteral("Return")))
        return false;
    QThread::msleep(1000);
    return true;
}
