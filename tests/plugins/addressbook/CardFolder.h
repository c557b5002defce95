#pragma once

#include <platform/core/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A temporary folder with copies of the cards of a fixture folder under
// tests/data, set as the address book's folder.
inline QTemporaryDir* cardFolderCopy(const QString& fixture)
{
    auto* folder = new QTemporaryDir();
    const QDir fixtures(QStringLiteral(DY_TEST_DATA_DIR "/") + fixture);
    for (const QString& name : fixtures.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(fixtures.filePath(name), folder->filePath(name)));
    platform::UserDefaults::standard().setObject(folder->path(), QStringLiteral("AddressBookFolder"));
    return folder;
}
