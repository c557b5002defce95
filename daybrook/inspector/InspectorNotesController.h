#pragma once

#include "daybrook/inspector/InspectorTextViewController.h"

// The item's notes on the details page.
class InspectorNotesController : public InspectorTextViewController {
public:
    QString className() const override { return QStringLiteral("InspectorNotesController"); }
    QString identifier() const override { return QStringLiteral("note"); }
};
