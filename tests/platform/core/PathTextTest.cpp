/*
 * Runs functions that take paths apart, join them, expand and standardize them, and turn foreign
 * names into file names, and compares each answer with a table of expected texts. The rows hold
 * the function itself beside its input, so one loop serves several functions and prints the
 * function's label when a row fails. Null and empty answers differ for the appending functions,
 * where null means that no path can be made. The last tests cover names as path components: which
 * characters are replaced and where a long name is cut.
 */
#include "platform/core/PathText.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using namespace platform::PathText;

namespace {

// A row for functions from one path to one text. The label is needed because a std::function
// cannot print which function it holds.
struct OneArgumentCase {
    const char* function;
    std::function<QString(const QString&)> apply;
    QString input;
    QString expected;
};

struct TwoArgumentCase {
    const char* function;
    std::function<QString(const QString&, const QString&)> apply;
    QString path;
    QString argument;
    QString expected; // a null QString: the answer is nothing
};

} // namespace

TEST(PathText, ComponentsAndExtensionsFollowTheOriginalRules)
{
    // Trailing slashes are dropped before the last component is looked at, so "/a/b/" ends in "b"
    // and "Home.calendar/" has the extension "calendar". The root stays "/" throughout. A dot
    // counts only inside the last component and not as its first character: "/a.b/c" and ".hidden"
    // have no extension, but ".scratch.tiff" has "tiff". Deleting an extension takes one dot with
    // it, so "scratch..tiff" becomes "scratch.".
    const std::vector<OneArgumentCase> cases = {
        {"lastPathComponent", lastPathComponent, "/tmp/scratch.tiff", "scratch.tiff"},
        {"lastPathComponent", lastPathComponent, "/a/b/", "b"},
        {"lastPathComponent", lastPathComponent, "scratch///", "scratch"},
        {"lastPathComponent", lastPathComponent, "/", "/"},
        {"lastPathComponent", lastPathComponent, "///", "/"},
        {"lastPathComponent", lastPathComponent, "", ""},
        {"lastPathComponent", lastPathComponent, "a//b", "b"},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "/tmp/scratch.tiff", "/tmp"},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "/tmp/lock/", "/tmp"},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "/tmp/", "/"},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "/tmp", "/"},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "/", "/"},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "scratch.tiff", ""},
        {"stringByDeletingLastPathComponent", stringByDeletingLastPathComponent, "a//b", "a"},
        {"pathExtension", pathExtension, "/tmp/scratch.tiff", "tiff"},
        {"pathExtension", pathExtension, "a.tar.gz", "gz"},
        {"pathExtension", pathExtension, ".scratch.tiff", "tiff"},
        {"pathExtension", pathExtension, ".hidden", ""},
        {"pathExtension", pathExtension, "/tmp/scratch", ""},
        {"pathExtension", pathExtension, "/tmp/", ""},
        {"pathExtension", pathExtension, "/a.b/c", ""},
        {"pathExtension", pathExtension, "Home.calendar/", "calendar"},
        {"pathExtension", pathExtension, "a.", ""},
        {"pathExtension", pathExtension, "/", ""},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, "/tmp/scratch.tiff", "/tmp/scratch"},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, "/tmp/", "/tmp"},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, "scratch.bundle/", "scratch"},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, "scratch..tiff", "scratch."},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, ".tiff", ".tiff"},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, "/a.b/.tiff", "/a.b/.tiff"},
        {"stringByDeletingPathExtension", stringByDeletingPathExtension, "/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.apply(c.input), c.expected) << c.function << "(\"" << c.input.toStdString() << "\")";
}

TEST(PathText, AppendingJoinsWithOneSlash)
{
    // Slashes at the seam and at the end collapse: "/tmp//" and "/x/" give "/tmp/x". An extension
    // is added after any existing one, and after trailing slashes are gone, so "/tmp/" becomes
    // "/tmp.tiff". A path with no name to extend, "/" or "", and an extension containing a slash
    // give null.
    const std::vector<TwoArgumentCase> cases = {
        {"component", stringByAppendingPathComponent, "/tmp", "scratch.tiff", "/tmp/scratch.tiff"},
        {"component", stringByAppendingPathComponent, "/tmp/", "scratch.tiff", "/tmp/scratch.tiff"},
        {"component", stringByAppendingPathComponent, "/tmp//", "/x/", "/tmp/x"},
        {"component", stringByAppendingPathComponent, "/", "scratch.tiff", "/scratch.tiff"},
        {"component", stringByAppendingPathComponent, "", "scratch.tiff", "scratch.tiff"},
        {"component", stringByAppendingPathComponent, "/tmp", "", "/tmp"},
        {"component", stringByAppendingPathComponent, "", "", ""},
        {"extension", stringByAppendingPathExtension, "/tmp/scratch.old", "tiff", "/tmp/scratch.old.tiff"},
        {"extension", stringByAppendingPathExtension, "/tmp/scratch.", "tiff", "/tmp/scratch..tiff"},
        {"extension", stringByAppendingPathExtension, "/tmp/", "tiff", "/tmp.tiff"},
        {"extension", stringByAppendingPathExtension, "scratch", "tiff", "scratch.tiff"},
        {"extension", stringByAppendingPathExtension, "scratch", "", "scratch"},
        {"extension", stringByAppendingPathExtension, "/", "tiff", QString()},
        {"extension", stringByAppendingPathExtension, "", "tiff", QString()},
        {"extension", stringByAppendingPathExtension, "a", "b/c", QString()},
    };
    for (const auto& c : cases) {
        const QString result = c.apply(c.path, c.argument);
        EXPECT_EQ(result, c.expected) << c.function << " " << c.path.toStdString() << " + " << c.argument.toStdString();
        // QString compares null and empty as equal, so the line above cannot tell a refusal from
        // an empty path. Joining "" and "" must give an empty text that is not null, while
        // extending "/" must give null.
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << c.path.toStdString();
    }
}

TEST(PathText, TildeAndStandardizing)
{
    // The home folder is read from the running system, so the rows hold for whichever user runs
    // them.
    const QString home = QDir::homePath();
    // A tilde is expanded only at the start of the path, and an unknown user's name leaves the
    // text as it was. Abbreviating needs the home folder to end at a component boundary, so home +
    // "x/Library" is not shortened. Standardizing resolves ".." in absolute paths, where
    // "/a/b/../c" becomes "/a/c" and climbing above the root stays at "/", but keeps it in a
    // relative path such as "a/../b".
    const std::vector<OneArgumentCase> cases = {
        {"expand", stringByExpandingTildeInPath, "~", home},
        {"expand", stringByExpandingTildeInPath, "~/Desktop", home + "/Desktop"},
        {"expand", stringByExpandingTildeInPath, "~/Desktop/", home + "/Desktop"},
        {"expand", stringByExpandingTildeInPath, "~root/x", "/root/x"},
        {"expand", stringByExpandingTildeInPath, "~no-such-user-here/x", "~no-such-user-here/x"},
        {"expand", stringByExpandingTildeInPath, "/a/~/b", "/a/~/b"},
        {"abbreviate", stringByAbbreviatingWithTildeInPath, home + "/Library", "~/Library"},
        {"abbreviate", stringByAbbreviatingWithTildeInPath, home, "~"},
        {"abbreviate", stringByAbbreviatingWithTildeInPath, home + "x/Library", home + "x/Library"},
        {"standardize", stringByStandardizingPath, "/a//b/./c/", "/a/b/c"},
        {"standardize", stringByStandardizingPath, "/a/b/../c", "/a/c"},
        {"standardize", stringByStandardizingPath, "/../..", "/"},
        {"standardize", stringByStandardizingPath, "a/../b", "a/../b"},
        {"standardize", stringByStandardizingPath, "~/x/./y", home + "/x/y"},
        {"standardize", stringByStandardizingPath, ".", "."},
        {"standardize", stringByStandardizingPath, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.apply(c.input), c.expected) << c.function << "(\"" << c.input.toStdString() << "\")";
}

TEST(PathText, NamesFromOutsideBecomeOneSafeComponent)
{
    struct Case {
        QString name;
        QString expected;
    };
    // Slashes, control characters and an unpaired surrogate each turn into one underscore; dots
    // stay, so "../../etc/passwd" becomes ".._.._etc_passwd". Only a name that is empty, "." or
    // ".." as a whole is replaced by "_", while "..." is an ordinary name. The explicit length 8
    // carries the text past its embedded null character.
    const std::vector<Case> cases = {
        {"Home", "Home"},
        {"Work & Play", "Work & Play"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a/b", "a_b"},
        {QString::fromUtf16(u"nul\0here", 8), "nul_here"},
        {"tab\there", "tab_here"},
        {".", "_"},
        {"..", "_"},
        {"", "_"},
        {QString(), "_"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {QString(QChar(0xD800)) + "x", "_x"},
        {QString::fromUtf16(u"Kalender \u00e4\U0001F600"), QString::fromUtf16(u"Kalender \u00e4\U0001F600")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safePathComponent(c.name), c.expected) << c.name.toStdString();
        // The cleaning function and the predicate must agree: whatever the first returns, the
        // second accepts.
        EXPECT_TRUE(isSafePathComponent(safePathComponent(c.name)));
    }
    EXPECT_FALSE(isSafePathComponent(".."));
    EXPECT_FALSE(isSafePathComponent("a/b"));
    EXPECT_FALSE(isSafePathComponent(""));
}

TEST(PathText, LongNamesAreCutOnCharacterBoundaries)
{
    // 3-byte and 4-byte characters: the cut never leaves half a character.
    for (const QString& unit : {QString::fromUtf16(u"\u20ac"), QString::fromUtf16(u"\U0001F600"), QStringLiteral("a")}) {
        // The limit counts UTF-8 bytes, not QString units: 300 repeats make 900 bytes for the euro
        // sign, 1200 for the emoji and 300 for "a".
        const QString cut = safePathComponent(unit.repeated(300));
        EXPECT_LE(cut.toUtf8().size(), kMaxComponentBytes);
        // A character takes at most 4 bytes, so cutting before one that does not fit wastes at
        // most 3. A result shorter than that would have lost a character that still had room.
        EXPECT_GT(cut.toUtf8().size(), kMaxComponentBytes - 4);
        // The emoji is a surrogate pair in QString. Half of one would become a replacement
        // character in UTF-8 and would not come back equal.
        EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
        EXPECT_TRUE(cut.startsWith(unit));
    }
}
