#pragma once

#include "platform/ui/Geometry.h"

#include <QObject>
#include <memory>

class QPainter;
class QWidget;

namespace platform {

class Cell;
class View;

// The painting delegate of hosted Qt widgets: a cell drawn with the layer's
// drawing onto a Qt painter (y down), into frame of its control view and
// clipped to clip. Table rows and text fields draw their cells through it.
void paintCell(QPainter& painter, Cell& cell, const Rect& frame, View* controlView, const Rect& clip);

// Paints a cell over the whole of a hosted widget in place of the widget's
// own painting, for as long as the delegate lives (it is the widget's child).
class CellPaintingDelegate : public QObject {
public:
    CellPaintingDelegate(QWidget* widget, View* controlView, std::shared_ptr<Cell> cell);

    const std::shared_ptr<Cell>& cell() const { return m_cell; }
    // The control view is going: nothing more is painted.
    void forget() { m_controlView = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    View* m_controlView;
    std::shared_ptr<Cell> m_cell;
};

} // namespace platform
