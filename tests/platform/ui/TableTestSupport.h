#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

namespace uitest {

// Shows the view in the window and lets Qt lay its hosted widgets out.
inline void showInWindow(platform::Window& window, const std::shared_ptr<platform::View>& view)
{
    window.contentView()->addSubview(view);
    window.orderFront();
    window.updateHostedViews();
    QCoreApplication::processEvents();
}

// Real Qt input to a hosted table's rows (points in cell-frame coordinates,
// which are the viewport's).
inline void sendMouse(platform::TableView& table, QEvent::Type type, const platform::Point& at,
                      Qt::MouseButtons buttons = Qt::LeftButton)
{
    QWidget* viewport = table.tableWidget()->viewport();
    const QPointF local = at.toQt();
    QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// A press and release at the middle of a cell (a double click adds a second press as Qt delivers it).
inline void clickCell(platform::TableView& table, int column, int row, int clicks = 1)
{
    const platform::Rect frame = table.frameOfCellAtColumn(column, row);
    const platform::Point at(frame.midX(), frame.midY());
    sendMouse(table, QEvent::MouseButtonPress, at);
    sendMouse(table, QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (clicks == 2) {
        sendMouse(table, QEvent::MouseButtonDblClick, at);
        sendMouse(table, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
}

inline void sendKey(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace uitest
