#pragma once

#include <QCoreApplication>
#include <QString>

// The user agent of every request of the network plug-ins:
// "daybrook/<version> (Linux)", "2.0" when the application has no version.
inline QString DyUserAgent()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("2.0");
    return QStringLiteral("daybrook/%1 (Linux)").arg(version);
}
