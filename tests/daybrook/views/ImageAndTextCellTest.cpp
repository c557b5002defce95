/*
 * Checks the cell that draws an icon, a coloured background and a name, by rendering it into an
 * image and probing single pixels, and by asking it for sizes and frames. Fonts are measured with
 * fixed metrics and images are plain colours, so each position can be worked out by hand and each
 * part told apart by its colour. The later tests cover where the name editor is placed, first with
 * a recording editor and then in a real table. Font metrics and named images are shared by the
 * whole process, so code that replaces them puts the old ones back.
 */
#include "tests/platform/ui/TableTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "platform/core/Log.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WorkspaceIcons.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One pixel is one point here, since the tests draw at scale 1.
std::shared_ptr<Image> solid(int w, int h, const QColor& color)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    return std::make_shared<Image>(pixels);
}

// A category node with attributes.
std::shared_ptr<DyXMLElement> node(const std::vector<std::pair<const char*, QString>>& attributes)
{
    // The setter takes the value first and the attribute name second, the reverse of the order in
    // the pairs.
    auto element = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
    for (const auto& [name, value] : attributes)
        element->setStringValueForAttributeWithName(value, QString::fromLatin1(name));
    return element;
}

// Every character 5 points wide at 10 points: "Abc" is 15 wide.
struct ImageAndText : ::testing::Test {
    // The initialiser installs the fixed metrics and keeps the earlier ones in the same step; the
    // destructor hands them back. It runs before a test body, so all cells made there are measured
    // with them.
    std::shared_ptr<const FontMetrics> previous = FontMetrics::setShared(std::make_shared<FixedFontMetrics>(0.5));
    ~ImageAndText() override { FontMetrics::setShared(previous); }

    // The size of 10 points is what makes a character 5 wide under metrics of 0.5. An empty
    // background means a cell without a colour, not a white one.
    static std::shared_ptr<ImageAndTextCell> cell(const QString& text, const std::optional<Color>& background)
    {
        auto c = std::make_shared<ImageAndTextCell>(text);
        c->setFont(QtFont::systemFontOfSize(10));
        c->setBackgroundColor(background);
        return c;
    }

    // The cell drawn into (0, 0, width, 18) of a flipped white view.
    static QImage drawn(const std::shared_ptr<ImageAndTextCell>& c, double width = 200)
    {
        struct Canvas : uitest::FlippedView {
            std::shared_ptr<ImageAndTextCell> c;
            double width = 0;
            using FlippedView::FlippedView;
            void drawRect(const Rect&) override { c->drawWithFrame(Rect(0, 0, width, 18), this); }
        };
        // The canvas is 20 points wider and 6 taller than the cell, so anything drawn beyond the
        // cell's edge lands on white and can be detected.
        auto canvas = std::make_shared<Canvas>(Rect(0, 0, width + 20, 24));
        canvas->c = c;
        canvas->width = width;
        // At scale 1.0 pixel coordinates equal view coordinates, and as the view is flipped, y
        // runs down from the top in both.
        return canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    }

    // Pixels of the text's colour (near black or near white) in a column range.
    static int inked(const QImage& image, int x0, int x1, bool white)
    {
        // Counts pixels in the cell's 18 rows. Neither the green icon nor the yellow background
        // passes as ink: pure green has a lightness of 127, well over 60, and lacks the red and
        // blue needed for white.
        int n = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = x0; x < x1; ++x) {
                const QColor c = image.pixelColor(x, y);
                n += white ? (c.red() > 200 && c.green() > 200 && c.blue() > 200) : c.lightness() < 60;
            }
        return n;
    }
};

TEST_F(ImageAndText, CategoryNodesGetTheIconOfTheirKind)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QString>> attributes;
        const char* icon;
        bool link;
    };
    const QString home = QStringLiteral("file:///data/Home.calendar");
    const QString ics = QStringLiteral("file:///data/Work.ics");
    // The table fixes the precedence: a shared calendar shows the shared icon unless useLocking is
    // "no", where a missing attribute counts as locking; without locking, the synchronised icon
    // comes next and then the plain one. A remote address sets the link flag even if a local copy
    // is named.
    const std::vector<Case> cases = {
        {"calendar", {{"href", home}}, "Calendar", false},
        {"shared", {{"href", home}, {"shared", "yes"}}, "CalendarShared", false},
        {"shared with locking", {{"href", home}, {"shared", "yes"}, {"useLocking", "yes"}}, "CalendarShared", false},
        {"shared without locking", {{"href", home}, {"shared", "yes"}, {"useLocking", "no"}}, "Calendar", false},
        {"shared without locking, synchronised", {{"href", home}, {"shared", "yes"}, {"useLocking", "no"}, {"sync", "yes"}},
         "CalendarSync", false},
        {"synchronised", {{"href", home}, {"sync", "yes"}}, "CalendarSync", false},
        {"iCalendar", {{"type", "iCalendar"}, {"href", ics}}, "icaldoc16", false},
        {"iCalendar shared", {{"type", "iCalendar"}, {"href", ics}, {"shared", "yes"}}, "iCalendarShared16", false},
        {"iCalendar shared without locking", {{"type", "iCalendar"}, {"href", ics}, {"shared", "yes"}, {"useLocking", "no"}},
         "icaldoc16", false},
        {"subscription", {{"href", "webcal://example.org/team.ics"}}, "icaldoc16", true},
        {"local copy", {{"href", "https://example.org/team.ics"}, {"local", "file:///data/team.ics"}}, "icaldoc16", true},
        {"group", {{"type", "group"}, {"name", "Work"}}, "Folder", false},
        {"web link", {{"type", "link"}, {"href", "http://example.org/page"}}, "html", true},
    };
    for (const Case& c : cases) {
        ImageAndTextCell cell;
        // Starts from the opposite of the expected flag, so the check fails if
        // setImageForCategory() leaves the flag alone.
        cell.setDrawAsLink(!c.link);
        cell.setImageForCategory(*node(c.attributes));
        // Compares pointers: imageNamed() is expected to hand out the same image object for the
        // same name.
        EXPECT_EQ(cell.image(), Image::imageNamed(QString::fromLatin1(c.icon))) << c.what;
        EXPECT_EQ(cell.drawAsLink(), c.link) << c.what;
    }
    EXPECT_EQ(Image::imageNamed(QStringLiteral("html"))->size(), Size(16, 16));

    // A link to a local file shows that file's own icon at 16 points.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ImageAndTextCell cell;
    // The file is empty and only has to exist, as its icon is looked up by path. Unlike the web
    // link in the table, a link to a local file does not get the link flag.
    cell.setImageForCategory(*node({{"type", "link"}, {"href", QUrl::fromLocalFile(path).toString()}}));
    ASSERT_TRUE(cell.image());
    EXPECT_EQ(cell.image()->size(), Size(16, 16));
    // The icon is scaled to 16 points but keeps its source pixels, so the pixels are compared and
    // not the image objects.
    EXPECT_EQ(cell.image()->pixels(), Workspace::iconForFile(path)->pixels());
    EXPECT_FALSE(cell.drawAsLink());

    // The icons of calendar objects.
    cell.setImageForCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///data/Work.ics")))));
    EXPECT_EQ(cell.image(), Image::imageNamed(QStringLiteral("icaldoc16")));
    // The cell already shows the icon for an .ics file, so a null calendar must leave exactly that
    // one in place.
    cell.setImageForCalendar(nullptr);
    EXPECT_EQ(cell.image(), Image::imageNamed(QStringLiteral("icaldoc16"))) << "no calendar: unchanged";
    cell.setImageForCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///data/Home.calendar")))));
    EXPECT_EQ(cell.image(), Image::imageNamed(QStringLiteral("Calendar")));
    // An address ending that belongs to no kind of calendar removes the icon, in contrast to the
    // null calendar above, which keeps it.
    cell.setImageForCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///data/people.vcf")))));
    EXPECT_EQ(cell.image(), nullptr);
    // The comparisons above would also hold if both sides were null, so each named icon is checked
    // to exist.
    for (const char* name : {"Calendar", "CalendarShared", "CalendarSync", "icaldoc16", "iCalendarShared16", "Folder", "html", "Link",
                             "unlocked"})
        EXPECT_TRUE(Image::imageNamed(QString::fromLatin1(name))) << name;
}

TEST_F(ImageAndText, TheBackgroundRunsFromBesideTheIconToEightPointsAfterTheText)
{
    const Color yellow(1, 1, 0);
    // The background is expected at 85 percent over white: yellow (1, 1, 0) shows as (1, 1, 0.15).
    const Color shown = Color::whiteColor().blendedWithFraction(0.85, yellow);
    auto c = cell(QStringLiteral("Abc"), yellow);
    c->setImage(solid(16, 16, Qt::green));
    QImage image = drawn(c);
    uitest::savePNG(image, QStringLiteral("image-and-text"));
    // Icon 0 to 16; background from 18 (its outline inset by 1) to 18 + 16 + 15 = 49 = the text's end (26 + 15) + 8.
    EXPECT_TRUE(uitest::pixelIs(image, 8, 8, Color::greenColor()));
    // The icon covers rows 0 to 15, so row 17 is white although the cell is 18 high. Column 17
    // below lies in the gap between icon and background.
    EXPECT_TRUE(uitest::pixelIs(image, 8, 17, Color::whiteColor())) << "the icon is 16 points square";
    EXPECT_TRUE(uitest::pixelIs(image, 17, 14, Color::whiteColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 20, 14, shown));
    EXPECT_TRUE(uitest::pixelIs(image, 46, 14, shown));
    EXPECT_TRUE(uitest::pixelIs(image, 50, 14, Color::whiteColor()));
    // The text starts at 26, 8 points into the background at 18, and is 15 wide, hence columns 26
    // to 41.
    EXPECT_GT(inked(image, 26, 41, false), 10) << "black text on a light colour";
    EXPECT_EQ(inked(image, 50, 70, false), 0) << "nothing past the background";

    // A long name: the background stops at the cell's edge and the text before its end.
    auto longName = cell(QStringLiteral("A calendar with a very long name indeed"), yellow);
    longName->setImage(solid(16, 16, Qt::green));
    // In a cell 100 wide the background still fills column 97 and has ended by 101. The text stops
    // 8 points before the edge, so there is no ink from column 92 on.
    image = drawn(longName, 100);
    EXPECT_TRUE(uitest::pixelIs(image, 97, 14, shown));
    EXPECT_TRUE(uitest::pixelIs(image, 101, 14, Color::whiteColor()));
    EXPECT_EQ(inked(image, 92, 120, false), 0);

    // While the name is edited its text is not drawn; background and icon are.
    c->setBeingEdited(true);
    image = drawn(c);
    EXPECT_EQ(inked(image, 20, 60, false), 0);
    EXPECT_TRUE(uitest::pixelIs(image, 20, 14, shown));
    EXPECT_TRUE(uitest::pixelIs(image, 8, 8, Color::greenColor()));
}

TEST_F(ImageAndText, DarkColoursGiveWhiteGlowingTextLightOnesBlack)
{
    auto dark = cell(QStringLiteral("Abc"), Color(0.1, 0.1, 0.5));
    EXPECT_TRUE(dark->isDarkBackgroundColor());
    const TextAttributes glow = dark->fontAttributes();
    EXPECT_EQ(glow.foregroundColor, (RGBColor{255, 255, 255, 255}));
    // Asserted and not merely expected, as the following lines dereference the shadow.
    ASSERT_TRUE(glow.shadow);
    EXPECT_EQ(glow.shadow->blurRadius, 3.0);
    // No offset and a half transparent white make the shadow a glow all round the letters.
    EXPECT_EQ(glow.shadow->offsetWidth, 0.0);
    EXPECT_EQ(glow.shadow->color, Color::white(1.0, 0.5).toRGBColor());
    EXPECT_EQ(glow.font, QtFont::systemFontOfSize(10));
    dark->setImage(solid(16, 16, Qt::green));
    EXPECT_GT(inked(drawn(dark), 26, 41, true), 10) << "white text";

    // A light colour and no colour at all have to give the same result: black text without a
    // shadow.
    for (const std::optional<Color>& light : {std::optional<Color>(Color(1, 1, 0)), std::optional<Color>()}) {
        auto c = cell(QStringLiteral("Abc"), light);
        EXPECT_FALSE(c->isDarkBackgroundColor());
        EXPECT_EQ(c->fontAttributes().foregroundColor, (RGBColor{0, 0, 0, 255}));
        EXPECT_FALSE(c->fontAttributes().shadow);
    }
    // Almost white at 0.9, yet with an alpha of 0.3 it is classed as dark, so its text would be
    // white.
    EXPECT_EQ(cell(QStringLiteral("Abc"), Color::white(0.9, 0.3))->isDarkBackgroundColor(), true) << "transparency counts as dark";
}

TEST_F(ImageAndText, BadgesSitOverTheIconsCornerAndAfterTheName)
{
    const auto link = Image::imageNamed(QStringLiteral("Link"));
    const auto lock = Image::imageNamed(QStringLiteral("unlocked"));
    // Stand in for the real badges under their own names, in colours found nowhere else in the
    // cell. They have to be set before drawing and restored afterwards. The checks are EXPECTs,
    // which let the test run on to the restoring lines after a failure.
    Image::setImageNamed(QStringLiteral("Link"), solid(16, 16, Qt::cyan));
    Image::setImageNamed(QStringLiteral("unlocked"), solid(10, 12, Qt::magenta));
    auto c = cell(QStringLiteral("Abc"), Color(1, 1, 0));
    c->setImage(solid(16, 16, Qt::green));
    c->setDrawAsLink(true);
    c->setIsLocked(true);
    const QImage image = drawn(c);
    uitest::savePNG(image, QStringLiteral("image-and-text-badges"));
    // The link badge at half size in the icon's far corner: (8, 8) to (16, 16).
    EXPECT_TRUE(uitest::pixelIs(image, 12, 12, Color::cyanColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 4, 4, Color::greenColor()));
    // The lock after the background (x 49) from 18 − 12 + 2 = 8 down, at 0.75.
    EXPECT_TRUE(uitest::pixelIs(image, 52, 12, Color::whiteColor().blendedWithFraction(0.75, Color::magentaColor())));
    // The lock begins at row 8, so row 6 in the same column stays white.
    EXPECT_TRUE(uitest::pixelIs(image, 52, 6, Color::whiteColor()));
    Image::setImageNamed(QStringLiteral("Link"), link);
    Image::setImageNamed(QStringLiteral("unlocked"), lock);
}

TEST_F(ImageAndText, SizesIconSquaresAndEditingFrames)
{
    auto c = cell(QStringLiteral("Abc"), std::nullopt);
    // Three characters of 5 points each give 15; the cell is then 4 wider for the plain text cell,
    // which makes 19, plus 3 of its own. With an icon its 16 points are added as well.
    EXPECT_EQ(c->textSize(), Size(15, 10));
    EXPECT_EQ(c->cellSize(), Size(19 + 3, 10)) << "the text cell's size and 3 points";
    EXPECT_EQ(c->imageFrameForCellFrame(Rect(0, 0, 100, 20)), Rect());
    c->setImage(solid(16, 16, Qt::green));
    EXPECT_EQ(c->cellSize(), Size(19 + 3 + 16, 10));
    // The icon starts 3 points into the cell, at 10 + 3 = 13, and is centred in the row: (20 - 16)
    // / 2 = 2.
    EXPECT_EQ(c->imageFrameForCellFrame(Rect(10, 0, 100, 20)), Rect(13, 2, 16, 16));
    // A row of 15 shrinks the icon to 15 by 15, which leaves no room above it.
    EXPECT_EQ(c->imageFrameForCellFrame(Rect(10, 0, 100, 15)), Rect(13, 0, 15, 15)) << "no taller than the row";
    EXPECT_EQ(ImageAndTextCell().textSize(), Size()) << "no value";

    // An icon wider than the row is drawn square at the row's height.
    auto wide = cell(QStringLiteral("Abc"), std::nullopt);
    wide->setImage(solid(24, 24, Qt::green));
    const QImage image = drawn(wide);
    // In a row of 18 the icon of 24 shrinks to 18 by 18: pixel (17, 17) is its last corner and
    // column 19 is already outside.
    EXPECT_TRUE(uitest::pixelIs(image, 17, 17, Color::greenColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 19, 8, Color::whiteColor()));

    // Stands in for the real editor and only records the frame and selection it is given.
    struct Placement : CellEditor {
        Rect frame;
        TextRange selection;
        void editInFrame(const Rect& f, const TextRange& s) override { frame = f, selection = s; }
    } placement;
    LogCapture log;
    // Without a control there is no visible edge to cut at. The frame starts after 3 points and
    // the icon's 16, at 19, and keeps the rest of the 200, which is 181.
    c->editWithFrame(Rect(0, 0, 200, 18), nullptr, placement, nullptr);
    EXPECT_EQ(placement.frame, Rect(19, 0, 181, 18));
    EXPECT_TRUE(log.contains(QStringLiteral("editWithFrame: {{19, 0}, {181, 18}}")));
    uitest::FlippedView parent(Rect(0, 0, 150, 30));
    auto control = std::make_shared<uitest::FlippedView>(Rect(0, 0, 300, 30));
    // The parent shows only 150 of the control's 300 points, so the editor ends at 150 and not at
    // the cell's 200: it starts at 16 + 8 = 24 and is 126 wide.
    parent.addSubview(control);
    c->selectWithFrame(Rect(0, 0, 200, 18), control.get(), placement, 0, 3);
    EXPECT_EQ(placement.frame, Rect(24, 0, 126, 18)) << "past the icon and 8 points, up to the visible edge";
    EXPECT_EQ(placement.selection, (TextRange{0, 3}));

    // The copy shares the icon and carries the flags and colour.
    c->setIsLocked(true);
    c->setClickable(true);
    // Has to follow setClickable(), which resets the clicked state.
    c->setClicked(true);
    c->setBackgroundColor(Color::redColor());
    c->setToolTip(QStringLiteral("tip"));
    const auto copy = std::dynamic_pointer_cast<ImageAndTextCell>(c->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->image(), c->image());
    EXPECT_TRUE(copy->isLocked());
    EXPECT_TRUE(copy->clickable());
    EXPECT_TRUE(copy->isClicked());
    EXPECT_EQ(copy->backgroundColor(), Color::redColor());
    EXPECT_EQ(copy->toolTip(), QStringLiteral("tip"));
    // The flag was already true in the copy, so even a call that changes nothing else clears the
    // clicked state.
    copy->setClickable(true);
    EXPECT_FALSE(copy->isClicked()) << "setting clickable clears clicked";
    EXPECT_EQ(c->viewStringForToolTip(nullptr, 0, Point(3, 4), QVariant()), QStringLiteral(""));
    EXPECT_TRUE(log.contains(QStringLiteral("toolTip at: {3, 4}")));
}

TEST_F(ImageAndText, InATableTheNameIsEditedUpToTheVisibleEdgeAndTheLastColumnFits)
{
    struct Names : TableDataSource {
        int numberOfRowsInTableView(TableView*) override { return 3; }
        QVariant tableViewObjectValueForTableColumn(TableView*, TableColumn*, int row) override
        {
            return QStringLiteral("Calendar %1").arg(row);
        }
    } names;
    auto window = std::make_shared<Window>(Rect(0, 0, 150, 100));
    auto table = std::make_shared<TableView>(Rect(0, 0, 150, 100));
    auto column = std::make_shared<TableColumn>(QStringLiteral("name"));
    auto nameCell = cell(QString(), std::nullopt);
    nameCell->setImage(solid(16, 16, Qt::green));
    column->setDataCell(nameCell);
    // Far wider than the 150 points of the table, so the column has to be shrunk to fit and the
    // editor cut at the visible edge.
    column->setWidth(400);
    table->addTableColumn(column);
    table->setDataSource(&names);
    uitest::showInWindow(*window, table);
    table->editColumn(0, 1, nullptr, true);
    const Rect frame = table->frameOfCellAtColumn(0, 1);
    // The editor begins 24 points into the cell, the icon's 16 and 8 more, and its width is
    // whatever remains up to the right edge of the visible area.
    EXPECT_EQ(table->editorFrame(), Rect(frame.x() + 24, frame.y(), table->visibleContentRect().maxX() - frame.x() - 24, frame.height()));
    EXPECT_EQ(column->width(), table->visibleContentRect().width());
    // Editing is ended first, and then the table lets go of the data source, a plain pointer to a
    // local of this test.
    table->abortEditing();
    table->setDataSource(nullptr);
}

} // namespace
