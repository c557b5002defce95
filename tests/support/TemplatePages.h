#pragma once

// Print templates for the printing tests: one-page Letter PDFs made with
// QPdfWriter, told apart by a coloured band and a word.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

// A Letter page with a band of the colour 24 points wide down its left edge
// (in a printed page's margin) and the file's name in its middle. False when
// it cannot be written.
inline bool writeTemplatePage(const QString& path, const QColor& band)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 24, 792), band);
    painter.drawText(QPointF(280, 400), QFileInfo(path).completeBaseName());
    return painter.end();
}
