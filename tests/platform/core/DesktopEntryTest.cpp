/*
 * Checks how desktop entry files are written and read, Exec lines above all. An argument passes
 * through two layers: execValue quotes it and doubles its percent signs, then fileText writes the
 * whole value as a line of the file. Reading undoes the file's layer first, and execArguments the
 * other. The tests cover quoting alone, the round trip through a file, text written by hand, and
 * randomly damaged text.
 */
#include "platform/core/DesktopEntry.h"

#include "support/TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(DesktopEntry, ExecArgumentsAreQuotedOnlyWhenTheyHoldAReservedCharacter)
{
    // Inside the quotes a backslash goes before a double quote, dollar sign, backquote or
    // backslash; an apostrophe, blank or semicolon needs the quotes alone. An empty argument
    // becomes an empty pair of quotes, or it would vanish from the line.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/usr/bin/daybrook", "/usr/bin/daybrook"},
        {"/opt/my apps/daybrook", "\"/opt/my apps/daybrook\""},
        {"/a\"b", "\"/a\\\"b\""},
        {"/a$b`c\\d", "\"/a\\$b\\`c\\\\d\""},
        {"/home/o'neil/daybrook", "\"/home/o'neil/daybrook\""},
        {"~/x;y", "\"~/x;y\""},
        {"", "\"\""},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(DesktopEntry::quotedExecArgument(argument), quoted) << argument.toStdString();
    // A percent sign in the program's path is doubled, since a single one begins a field code such
    // as %U, which goes in as it stands.
    EXPECT_EQ(DesktopEntry::execValue({"/opt/100%/daybrook"}, "%U"), "/opt/100%%/daybrook %U");
    EXPECT_EQ(DesktopEntry::execValue({"/opt/a b/daybrook", "--x"}), "\"/opt/a b/daybrook\" --x");
}

TEST(DesktopEntry, AWrittenFileReadsBackToTheSameProgram)
{
    QTemporaryDir folder;
    const QStringList programs = {"/usr/bin/daybrookChimer", "/opt/my apps/daybrookChimer", "/x/\"quoted\"/$HOME/a\\b",
                                  "/x/100%/tab\there", "/x/new\nline"};
    for (const QString& program : programs) {
        const QString path = folder.filePath("entry.desktop");
        // Reading drops blanks around a value, so the leading blank of Name comes back only if the
        // writer escapes it.
        ASSERT_TRUE(writeTestFile(path, DesktopEntry::fileText({{"Type", "Application"},
                                                                {"Name", " leading blank"},
                                                                {"Exec", DesktopEntry::execValue({program}, "%U")}})));
        const auto entries = DesktopEntry::readFile(path);
        ASSERT_TRUE(entries) << program.toStdString();
        EXPECT_EQ(entries->value("Name"), " leading blank");
        EXPECT_EQ(DesktopEntry::execArguments(entries->value("Exec")), QStringList({program, "%U"})) << program.toStdString();
    }
}

TEST(DesktopEntry, ReadsTheDesktopEntryGroupOfFilesOthersWrote)
{
    const auto entries = DesktopEntry::entriesFromText("# written by hand\n"
                                                       "[Other Group]\nExec=/wrong\n"
                                                       "[Desktop Entry]\n"
                                                       "  Exec = /usr/bin/x --flag  \n"
                                                       "Exec=/second/one\n"
                                                       "no equals sign\n"
                                                       "=no key\n"
                                                       "Hidden=true\r\n"
                                                       "[Desktop Action new]\nExec=/action\n");
    ASSERT_TRUE(entries);
    // The first Exec of the group counts; the second is passed over.
    EXPECT_EQ(entries->value("Exec"), "/usr/bin/x --flag");
    EXPECT_EQ(entries->value("Hidden"), "true");
    EXPECT_EQ(entries->size(), 2);

    EXPECT_FALSE(DesktopEntry::entriesFromText("[Other]\nExec=/x\n"));
    EXPECT_FALSE(DesktopEntry::readFile("/nonexistent/x.desktop"));
    EXPECT_FALSE(DesktopEntry::execArguments("\"/unclosed quote"));
    // Quoted and plain text that touch make one argument: "b c"d is read as b cd.
    EXPECT_EQ(DesktopEntry::execArguments("  a   \"b c\"d  "), QStringList({"a", "b cd"}));
    EXPECT_EQ(DesktopEntry::execArguments(""), QStringList());

    // Files of any content: bounded time, an answer or none, never a crash.
    const QByteArray valid = DesktopEntry::fileText({{"Exec", DesktopEntry::execValue({"/a b/c\"d"}, "%U")}, {"Name", "x"}});
    QRandomGenerator random(56);
    for (int i = 0; i < 2000; ++i) {
        QByteArray text = valid;
        for (int edits = 1 + int(random.bounded(4)); edits > 0; --edits) {
            // bounded needs a text that is not empty: four edits take away at most 16 bytes, fewer
            // than the valid file has.
            const int at = int(random.bounded(quint32(text.size())));
            switch (random.bounded(3)) {
            case 0: text.remove(at, 1 + int(random.bounded(4))); break;
            // Nine choices for eight characters: the last is the literal's closing zero byte.
            case 1: text.insert(at, "[]=\"\\\n %"[random.bounded(9)]); break;
            default: text[at] = char(random.bounded(256)); break;
            }
        }
        if (const auto entries = DesktopEntry::entriesFromText(text))
            (void)DesktopEntry::execArguments(entries->value("Exec"));
    }
}
