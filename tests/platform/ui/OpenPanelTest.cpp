#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A folder with two files, a plain folder and a package beside them.
class OpenPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"report.pdf", "photo.jpeg"})
            ASSERT_TRUE(QFile(path(name)).open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir().mkpath(path("Holiday")));
        ASSERT_TRUE(QDir().mkpath(path("Box.pack")));
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    static QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
    static QStringList canonical(const QStringList& paths)
    {
        QStringList list;
        for (const QString& path : paths)
            list << canonical(path);
        return list;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<Window> m_window = std::make_shared<Window>(Rect(100, 100, 400, 300));
};

} // namespace

// A panel that chooses folders takes two files and a folder in one choice,
// as a sheet of its window (modal to that window alone), and ends through
// its callback with the paths in the order chosen. A panel that does not
// enters the folder instead and keeps running.
TEST_F(OpenPanelTest, ChoosesSeveralFilesAndAFolderAsASheet)
{
    struct Case {
        bool directories;
        bool ends;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.directories ? "folders chosen" : "files only");
        OpenPanel panel;
        panel.setAllowsMultipleSelection(true);
        panel.setCanChooseDirectories(c.directories);
        std::vector<int> codes;
        panel.beginSheetForDirectory(m_dir.path(), QString(), m_window.get(), [&](int code) { codes.push_back(code); });
        ASSERT_TRUE(panel.isRunning());
        EXPECT_EQ(panel.dialog()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel.dialog()->parentWidget(), m_window->host());

        panel.dialog()->selectFile(QStringLiteral("\"report.pdf\" \"photo.jpeg\" \"Holiday\""));
        panel.ok();
        EXPECT_EQ(panel.isRunning(), !c.ends);
        if (c.ends) {
            EXPECT_EQ(codes, std::vector<int>{OpenPanel::kOKButton});
            EXPECT_EQ(canonical(panel.filenames()),
                      canonical(QStringList{path("report.pdf"), path("photo.jpeg"), path("Holiday")}));
            EXPECT_EQ(panel.dialog()->parentWidget(), nullptr) << "no longer the window's sheet";
        } else {
            EXPECT_TRUE(codes.empty());
            panel.cancel();
            EXPECT_EQ(codes, std::vector<int>{OpenPanel::kCancelButton});
            EXPECT_TRUE(panel.filenames().isEmpty());
        }
    }
}

// A panel started without a folder opens where the user last accepted a
// choice; a cancelled panel does not move that place.
TEST_F(OpenPanelTest, StartsInTheFolderOfTheLastAcceptedChoice)
{
    {
        OpenPanel first;
        first.beginSheetForDirectory(path("Holiday"), QString(), nullptr, [](int) {});
        ASSERT_TRUE(QFile(path("Holiday/plan.txt")).open(QIODevice::WriteOnly));
        first.dialog()->selectFile(QStringLiteral("plan.txt"));
        first.ok();
        ASSERT_FALSE(first.isRunning());
    }
    OpenPanel cancelled;
    cancelled.beginSheetForDirectory(m_dir.path(), QString(), nullptr, [](int) {});
    cancelled.cancel();

    OpenPanel next;
    int code = -1;
    next.beginSheetForDirectory(QString(), QString(), m_window.get(), [&](int c) { code = c; });
    EXPECT_EQ(canonical(next.directory()), canonical(path("Holiday")));
    next.cancel();
    EXPECT_EQ(code, OpenPanel::kCancelButton);
}
