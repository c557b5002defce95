/*
 * Puts the widgets of hosted controls into a form layout and keeps the controls themselves; a null
 * control or one without a widget adds no row.
 */
#include "daybrook/views/AccessoryView.h"

#include <QFormLayout>

AccessoryView::AccessoryView() : m_layout(new QFormLayout(this)) {}

void AccessoryView::addRow(const QString& label, const std::shared_ptr<platform::HostedView>& control)
{
    QWidget* widget = control ? control->widget() : nullptr;
    if (!widget)
        return;
    m_controls.push_back(control);
    // An empty label that is not null still makes a labelled row.
    if (label.isNull())
        m_layout->addRow(widget);
    else
        m_layout->addRow(label, widget);
    // A hosted widget out of a window starts hidden.
    widget->show();
}
