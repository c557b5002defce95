#include "platform/ui/Menu.h"
#include "platform/ui/MenuStyle.h"
#include "platform/ui/PopUpButton.h"

#include "UITestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

const QStringList kMenuTitles = {QStringLiteral("Appointment"), QStringLiteral("New iCalendar File…"),
                                 QStringLiteral("September"), QStringLiteral("5 minutes")};

// A family at a pixel size no other test draws.
const QString kFamily = QStringLiteral("DejaVu Sans");

// The font of the family that is `pixels` high on the widget's screen.
QFont fontOfPixels(const QWidget& widget, int pixels)
{
    QFont font(kFamily);
    font.setPointSizeF(pixels * 72.0 / widget.logicalDpiY());
    return font;
}

// Text of the family drawn as the views draw it, at 72 dpi, at as many
// points as the menu's font has pixels: Qt's font engine of that pixel
// size is made here, and tells its point size to the menu's font.
void drawLikeTheViews(int pixels)
{
    QImage page(600, 60, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(2835);
    page.setDotsPerMeterY(2835);
    QPainter painter(&page);
    QFont views(kFamily);
    views.setPointSize(pixels);
    painter.setFont(views);
    painter.drawText(10, 40, kMenuTitles.join(u' '));
}

// The box of the dark pixels of the area: the text on the light background.
QRect inkIn(const QImage& image, const QRect& area)
{
    QRect ink;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 140)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The box of the title's dark pixels drawn alone in the font at the widget's resolution.
QRect inkOfTitle(const QString& title, const QFont& font, const QWidget& widget)
{
    QImage alone(800, 100, QImage::Format_ARGB32_Premultiplied);
    alone.setDotsPerMeterX(qRound(widget.logicalDpiX() / 0.0254));
    alone.setDotsPerMeterY(qRound(widget.logicalDpiY() / 0.0254));
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 70, title);
    painter.end();
    return inkIn(alone, alone.rect());
}

// Each title's row in the picture covers what the title drawn alone in the font covers.
void expectTitlesWhole(const QImage& picture, const QList<QRect>& rows, const QFont& font, const QWidget& widget)
{
    ASSERT_EQ(rows.size(), kMenuTitles.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(inkIn(picture, rows[i]).size(), inkOfTitle(kMenuTitles[i], font, widget).size())
            << kMenuTitles[i].toStdString();
}

} // namespace

// After the views drew a menu font's family at 72 dpi, each title of a menu
// and of a pop-up button's list is drawn whole in the font its menu was
// measured with: its dark pixels cover the box the title covers drawn alone
// in that font (a larger font, elided in the middle to fit, covers a taller
// box of another width).
TEST(MenuStyleTest, MenuTitlesAreDrawnWholeInTheFontTheirMenuWasMeasuredWith)
{
    MenuStyle::install();
    {
        SCOPED_TRACE("menu");
        auto menu = std::make_shared<Menu>(QStringLiteral("File"));
        menu->setAutoenablesItems(false);
        for (const QString& title : kMenuTitles)
            menu->addItemWithTitle(title, QStringLiteral("open:"));
        std::unique_ptr<QMenu> shown(menu->makeQMenu());
        drawLikeTheViews(17);
        shown->setFont(fontOfPixels(*shown, 17));
        shown->adjustSize();
        QList<QRect> rows;
        for (QAction* action : shown->actions())
            rows.append(shown->actionGeometry(action));
        const QImage picture = shown->grab().toImage();
        uitest::savePNG(picture, QStringLiteral("menu-titles"));
        expectTitlesWhole(picture, rows, shown->font(), *shown);
    }
    {
        SCOPED_TRACE("pop-up button");
        const auto popUp = std::make_shared<PopUpButton>(Rect(0, 0, 120, 24));
        QComboBox* box = popUp->comboBox();
        drawLikeTheViews(15);
        box->setFont(fontOfPixels(*box, 15));
        // The selected first row bears a check mark and is left out.
        popUp->addItemsWithTitles(QStringList{QStringLiteral("Never")} + kMenuTitles);
        box->showPopup();
        QAbstractItemView* list = box->view();
        QList<QRect> rows;
        for (int i = 1; i < box->count(); ++i)
            rows.append(list->visualRect(list->model()->index(i, 0)));
        const QImage picture = list->viewport()->grab().toImage();
        box->hidePopup();
        uitest::savePNG(picture, QStringLiteral("pop-up-titles"));
        expectTitlesWhole(picture, rows, box->font(), *list->viewport());
    }
}
