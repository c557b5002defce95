#pragma once

#include "daybrook/views/DySelectionDrawing.h"
#include "platform/ui/TableView.h"

// A table of items that can leave the drawing of its selection to its cells:
// while drawSelection is off it draws no highlight, and its self-highlighting
// cells paint the table's background colour instead.
class DyEventTableView : public platform::TableView, public DySelectionDrawing {
public:
    explicit DyEventTableView(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyEventTableView"); }

    bool drawSelection() const override { return m_drawSelection; }
    void setDrawSelection(bool flag);

    // The inherited highlight, only while drawSelection is on.
    void highlightSelectionInClipRect(const platform::Rect& clip) override;

private:
    bool m_drawSelection = true;
};
