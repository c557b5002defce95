#pragma once

#include "daybrook/views/ToolbarItemController.h"

#include <QVariantMap>
#include <memory>

namespace platform {
class Matrix;
}

// The holder of the inspector's pane chooser: a row of buttons, one per
// pane of the configuration in the order of their tags, each cell tagged
// with its pane's tag and titled with its label. The toolbar delegate makes
// it by name and takes the chooser from contentView.
class InspectorChooserController : public ToolbarItemController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorChooser");

    QString className() const override { return QStringLiteral("InspectorChooserController"); }

    // Gives the matrix one selectable cell per pane of the configuration
    // (a dictionary with "DefaultInspectors"); the first is selected.
    static void fillChooser(platform::Matrix& matrix, const QVariantMap& configuration);
};
