#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStringList>

// The alerts on screen (GUI tests), oldest first.
inline QList<QMessageBox*> openAlerts()
{
    QList<QMessageBox*> alerts;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            alerts += box;
    return alerts;
}

// The button titled title of the alert, or nullptr.
inline QAbstractButton* alertButton(QMessageBox* alert, const QString& title)
{
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Presses the button titled title of the alert as the user would: a
// press and a release posted to the application's queue, delivered when the
// loop next runs (runUntil). False when the alert has no such button.
inline bool pressAlertButton(QMessageBox* alert, const QString& title)
{
    QAbstractButton* button = alertButton(alert, title);
    if (!button)
        return false;
    const QPointF centre = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(centre);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    return true;
}

// The one open alert as its title, text and button titles in order; a line
// naming the count when not exactly one is open.
inline QStringList openAlertContents()
{
    const QList<QMessageBox*> alerts = openAlerts();
    if (alerts.size() != 1)
        return {QStringLiteral("%1 alerts").arg(alerts.size())};
    QStringList shown{alerts[0]->text(), alerts[0]->informativeText()};
    for (QAbstractButton* button : alerts[0]->buttons())
        shown << button->text();
    return shown;
}

// Closes every open alert with its escape button and lets it go.
inline void closeAlerts()
{
    for (QMessageBox* alert : openAlerts())
        alert->reject();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
