#pragma once

#include "platform/ui/Matrix.h"

// A matrix of roll-over buttons: it keeps the tag of its tracking area.
class DyMouseOverMatrix : public platform::Matrix {
public:
    using Matrix::Matrix;

    QString className() const override { return QStringLiteral("DyMouseOverMatrix"); }

protected:
    int m_trackingTag = 0;
};
