#pragma once

#include "platform/ui/HostedView.h"

#include <QWidget>
#include <memory>
#include <vector>

class QFormLayout;

// The widget a file panel shows below its file list: hosted controls in
// rows, each with an optional label. The controls are never in a window of
// their own; the accessory keeps them alive as long as it shows their widgets.
class AccessoryView : public QWidget {
public:
    AccessoryView();

    // Adds a row with the control's widget; a null label lets the widget
    // take the whole row.
    void addRow(const QString& label, const std::shared_ptr<platform::HostedView>& control);

private:
    QFormLayout* m_layout;
    std::vector<std::shared_ptr<platform::HostedView>> m_controls;
};
