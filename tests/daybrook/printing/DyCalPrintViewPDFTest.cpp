#include "PrintFixture.h"

#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyPrintTitleView.h"
#include "platform/pdf/PDFImage.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

#include "support/QtPrinters.h"


using platform::PrintInfo;

namespace {

class DyCalPrintViewPDFTest : public PrintFixture {
protected:
    // Light green paper with a dark square in its top-left corner, opaque everywhere.
    QString templateFile() { return PrintFixture::templateFile(QStringLiteral("template"), QColor(200, 240, 200), 40); }
};

// The color of a pixel of a page rendered at 72 dots per inch.
QColor pixel(const QImage& page, double x, double y)
{
    return page.pixelColor(int(x), int(y));
}

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Three weeks and a three-column day grid, each on three Letter pages in
// order: every page's title and items are those of its range.
TEST_F(DyCalPrintViewPDFTest, GridsPrintOnePagePerRangeInOrder)
{
    struct Case {
        const char* name;
        const char* theme;
        int cols;
        unsigned n;
        std::vector<QStringList> expected;   // words each page holds
        std::vector<QStringList> unexpected; // and does not
    };
    const std::vector<Case> cases = {
        {"week", "Week", 7, 3,
         {{"Holiday", "Ideas", "Board", "Lunch"}, {"Dentist", "Spring", "Conf"}, {"Yoga"}},
         {{"Dentist", "Spring"}, {"Board", "Holiday"}, {"Dentist", "Board", "Holiday"}}},
        {"three days", "Day", 3, 7,
         {{"Board", "Lunch", "Holiday"}, {"Conf"}, {"Dentist", "Spring"}},
         {{"Conf", "Dentist"}, {"Dentist", "Holiday"}, {"Holiday", "Board"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The week of the 10th starts on Monday the 7th; the days on the 10th.
        const CalendarDate first = QString::fromLatin1(c.theme) == QLatin1String("Week") ? day(2005, 3, 7) : day(2005, 3, 10);
        const auto page = pageOf(QString::fromLatin1(c.theme), c.cols, 1, first);
        const auto view = printViewOf(*page, letter());
        view->setPrintRange({first, first, first});
        view->setPagesToPrint(c.n);
        ASSERT_EQ(view->pagesToPrint(), 3u);
        const QString path = printToFile(*view, letter(), QStringLiteral("grid-%1").arg(QString::fromLatin1(c.theme)));

        const PDFProbes::Info info = PDFProbes::info(path);
        EXPECT_EQ(info.pages, 3);
        EXPECT_NEAR(info.pageSize.width(), 612, 0.5);
        EXPECT_NEAR(info.pageSize.height(), 792, 0.5);
        const auto words = PDFProbes::words(path);
        for (int p = 1; p <= 3; ++p) {
            const QString text = PDFProbes::pageText(words, p);
            SCOPED_TRACE(text.toStdString());
            // The title of the page's range, loaded again for the check.
            view->rectForPage(p);
            const QStringList title = view->titleView()->stringValue().split(QLatin1Char(' '));
            EXPECT_TRUE(text.startsWith(title.first())) << title.join(' ').toStdString();
            for (const QString& word : c.expected[p - 1])
                EXPECT_TRUE(text.contains(word)) << "page " << p << " lacks " << word.toStdString();
            for (const QString& word : c.unexpected[p - 1])
                EXPECT_FALSE(text.contains(word)) << "page " << p << " shows " << word.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1/3").arg(p))) << "the footer numbers the page";
        }
    }
}

// The footer: "Page n/m" ends at the right margin and "Printed with
// daybrook" starts at the left one (the top and bottom margins in
// landscape), both 1.5 cm above the paper's bottom edge, less their height.
TEST_F(DyCalPrintViewPDFTest, FooterLiesAtTheMarginsInBothOrientations)
{
    for (const auto orientation : {PrintInfo::PortraitOrientation, PrintInfo::LandscapeOrientation}) {
        SCOPED_TRACE(int(orientation));
        PrintInfo info = letter(orientation);
        ASSERT_TRUE(info.setLeftMargin(50) && info.setRightMargin(60) && info.setTopMargin(70) && info.setBottomMargin(80));
        const auto page = pageOf(QStringLiteral("Week"), 7, 1, day(2005, 3, 7));
        const auto view = printViewOf(*page, info);
        view->setPagesToPrint(3);
        const Rect containerFrame = view->printContainer()->frame();
        const QString path = printToFile(*view, info, QStringLiteral("footer-%1").arg(int(orientation)));
        EXPECT_EQ(view->printContainer()->frame(), containerFrame) << "the page's border leaves the content alone";
        const auto words = PDFProbes::words(path);
        const bool landscape = orientation == PrintInfo::LandscapeOrientation;
        const double width = landscape ? 792 : 612;
        const double height = landscape ? 612 : 792;
        const double m1 = landscape ? 70 : 50;
        const double m2 = landscape ? 80 : 60;

        platform::TextAttributes pageAttributes;
        pageAttributes.font = platform::QtFont::systemFontOfSize(9);
        const platform::Size pageSize = platform::StringDrawing::sizeWithAttributes(QStringLiteral("Page 2/3"), pageAttributes);
        const double top = height - (DyCalPrintView::FooterDistance - pageSize.height);
        std::optional<QRectF> number, printed;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i].page != 2)
                continue;
            if (words[i].text == QLatin1String("Page") && words[i + 1].text == QLatin1String("2/3"))
                number = words[i].box | words[i + 1].box;
            if (words[i].text == QLatin1String("Printed") && words[i + 1].text == QLatin1String("with"))
                printed = words[i].box;
        }
        ASSERT_TRUE(number && printed);
        EXPECT_NEAR(number->right(), width - m2, 1.0);
        EXPECT_NEAR(printed->left(), m1, 1.0);
        // The text's line box starts at top; the glyphs sit inside it.
        EXPECT_NEAR(number->bottom(), top + pageSize.height, 1.0 + pageSize.height * 0.3);
        EXPECT_GE(number->top(), top - 1.0);
        EXPECT_GE(printed->top(), top - 1.0) << "both hang from one line";
        EXPECT_LT(printed->top(), number->top() + 3);
    }
}

// An opaque template lies under every page, drawn from one embedded
// image; the items are drawn over it.
TEST_F(DyCalPrintViewPDFTest, TemplateLiesUnderEveryPageEmbeddedOnce)
{
    const auto image = platform::PDFImage::imageWithContentsOfFile(templateFile());
    ASSERT_TRUE(image);
    const auto page = pageOf(QStringLiteral("Week"), 7, 1, day(2005, 3, 7));
    const auto view = printViewOf(*page, letter());
    view->setPrintTemplate(image);
    view->setPagesToPrint(3);
    const QString path = printToFile(*view, letter(), QStringLiteral("template"));
    EXPECT_EQ(PDFProbes::info(path).pages, 3);
    // The template, at the pixels of paper at 300 dots per inch.
    const PDFProbes::ImageUses uses = PDFProbes::imageUses(path, 2000);
    EXPECT_EQ(uses.uses, 3) << "drawn on each page";
    EXPECT_EQ(uses.objects, 1) << "embedded once";
    for (int p = 1; p <= 3; ++p) {
        const QImage sheet = PDFProbes::pageImage(path, p);
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(near(pixel(sheet, 20, 20), QColor(20, 60, 20))) << "page " << p;
        EXPECT_TRUE(near(pixel(sheet, 5, 400), QColor(200, 240, 200))) << "page " << p << " in the margin";
    }
    // Page 1 shows the items of the 10th over the template: the orange
    // night shift in its colour.
    const QImage first = PDFProbes::pageImage(path, 1);
    bool orange = false;
    for (int y = 0; y < first.height() && !orange; ++y)
        for (int x = 0; x < first.width() && !orange; ++x) {
            const QColor c = first.pixelColor(x, y);
            orange = c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 80;
        }
    EXPECT_TRUE(orange) << "an item over the template";
}

// The preview's PDF of the print view is one page of the view's size, its
// content as loaded; a failure answers nothing.
TEST_F(DyCalPrintViewPDFTest, DataOfARectIsOnePageOfTheView)
{
    const auto page = pageOf(QStringLiteral("Week"), 7, 1, day(2005, 3, 7));
    const auto view = printViewOf(*page, letter());
    view->rectForPage(1);
    const auto data = view->dataWithPDFInsideRect(view->bounds());
    ASSERT_TRUE(data);
    const QString path = m_folder.filePath(QStringLiteral("data.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*data);
    file.close();
    const PDFProbes::Info info = PDFProbes::info(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.pageSize.width(), view->bounds().width(), 0.5);
    EXPECT_FALSE(PDFProbes::pageText(PDFProbes::words(path), 1).contains(QStringLiteral("Printed"))) << "no footer";

    DyCalPrintView empty(Rect(0, 0, 0, 0));
    EXPECT_FALSE(empty.dataWithPDFInsideRect(empty.bounds()));
}
