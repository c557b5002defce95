#pragma once

#include "DyDOMModel/DyXMLDocument.h"
#include "support/QtPrinters.h"

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>


// The head of every daybrookml file. The document type is shared by name
// across the process, so every test names it with the same identifiers.
inline const QString kDaybrookHeader =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                   "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n");

// A daybrookml document of the text after the header.
inline std::shared_ptr<DyXMLDocument> daybrookDocument(const QString& body)
{
    return DyXMLDocument::documentWithString(kDaybrookHeader + body);
}

// The names of a node's attributes, in their order.
inline std::vector<QString> attributeNames(const DyXMLNode& node)
{
    const std::vector<DyXMLAttributeName> names = node.attributes().keys();
    return {names.begin(), names.end()};
}

inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(QStringLiteral(DY_TEST_DATA_DIR "/calendar/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The XML documents of the test data, each path with its bytes; answers
// how many there were (a file that cannot be read is passed empty).
inline int forEachDataDocument(const std::function<void(const QString& path, const QByteArray& bytes)>& visit)
{
    QDirIterator files(QStringLiteral(DY_TEST_DATA_DIR), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        visit(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        ++read;
    }
    return read;
}
