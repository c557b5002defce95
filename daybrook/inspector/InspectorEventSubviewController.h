#pragma once

#include "daybrook/inspector/InspectorSubviewController.h"

// The part of a pane that edits values of the item itself.
class InspectorEventSubviewController : public InspectorSubviewController {
public:
    QString className() const override { return QStringLiteral("InspectorEventSubviewController"); }
};
