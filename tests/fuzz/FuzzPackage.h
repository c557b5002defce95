#pragma once

// The calendar package the package fuzz targets write their input into.

#include "FuzzScratchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// The package folder, in the target's scratch folder.
inline const QString& fuzzPackageFolder()
{
    static const QString folder = fuzzScratchFolder().filePath(QStringLiteral("Fuzz.calendar"));
    return folder;
}

// Empties the package and writes the input into it, cut at form feeds into
// the documents of the entities in order; answers the pieces.
inline QList<QByteArray> writeFuzzPackage(const uint8_t* data, size_t size, const QStringList& entities)
{
    const QString& folder = fuzzPackageFolder();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QList<QByteArray> files = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\f');
    for (qsizetype i = 0; i < files.size() && i < entities.size(); ++i) {
        QFile file(QStringLiteral("%1/%2.xml").arg(folder, entities[i]));
        if (file.open(QIODevice::WriteOnly))
            file.write(files[i]);
    }
    return files;
}
