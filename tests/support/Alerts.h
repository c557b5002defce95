#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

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

// Closes every open alert with its escape button and lets it go.
inline void closeAlerts()
{
    for (QMessageBox* alert : openAlerts())
        alert->reject();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
