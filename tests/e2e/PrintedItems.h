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
