/*
 * Gives a test its own copy of two category tree files on disk and the parsed document of the
 * outer one. SetUp fills a temporary folder, points the document and calendar defaults at it and
 * then loads through the shared document manager. TearDown makes that manager forget both files,
 * because it is shared between tests. The helpers find nodes, build detached ones and form paths
 * in the same canonical folder.
 */
#pragma once

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/CategoryExtensions.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/QtPrinters.h"
#include <gtest/gtest.h>

// The calendar tree fixture copied into a temporary folder ("@DIR@" in its
// locations becomes that folder), which is also the documents, calendars and
// download folder of the test.
class TreeFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // QFile creates a file but no folder, so "team" has to exist before copyFixture writes
        // into it.
        QDir().mkpath(path(QStringLiteral("Docs")));
        QDir().mkpath(path(QStringLiteral("team")));
        QDir().mkpath(path(QStringLiteral("Downloads")));
        copyFixture(QStringLiteral("categories.xml"));
        copyFixture(QStringLiteral("team/categories.xml"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("CalendarPath"));
        m_document = DyXMLDocumentManager::sharedDocumentManager().reloadDocumentAt(DyDocumentLocation::withURL(treeURL()));
        ASSERT_TRUE(m_document);
        m_root = m_document->elementWithName(QStringLiteral("categories"));
        ASSERT_TRUE(m_root);
    }

    void TearDown() override
    {
        DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withURL(treeURL()));
        DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(
            DyDocumentLocation::withURL(platform::URLText::fileURLWithPath(path(QStringLiteral("team/categories.xml")))));
    }

    // The canonical path resolves links in the temporary folder's name. copyFixture puts the same
    // form in place of "@DIR@", so paths built here match the locations in the tree as text.
    QString path(const QString& relative) const { return QDir(QFileInfo(m_dir.path()).canonicalFilePath()).filePath(relative); }
    QUrl treeURL() const { return platform::URLText::fileURLWithPath(path(QStringLiteral("categories.xml"))); }

    // The node with the uid, anywhere in the tree.
    DyXMLNodeRef node(const QString& uid) const
    {
        return m_root->childMatchingAttribute(uid, QStringLiteral("uid"), true);
    }

    QString fileURLText(const QString& relative) const
    {
        return QStringLiteral("file://") + path(relative);
    }

    // The element has no parent yet; a test inserts it where it needs it.
    std::shared_ptr<DyXMLElement> newNode(std::initializer_list<std::pair<const char*, const char*>> attributes) const
    {
        auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        for (const auto& [name, value] : attributes)
            element->setStringValueForAttributeWithName(QString::fromUtf8(value), QString::fromUtf8(name));
        return element;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<DyXMLDocument> m_document;
    std::shared_ptr<DyXMLElement> m_root;

private:
    void copyFixture(const QString& name)
    {
        QFile in(QStringLiteral(DY_TEST_DATA_DIR "/tree/") + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("@DIR@", QFileInfo(m_dir.path()).canonicalFilePath().toUtf8());
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The destructor of the local QFile closes and flushes it, so the text is on disk before
        // SetUp loads the tree.
        out.write(text);
    }
};
