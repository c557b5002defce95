/*
 * Draws small controls into images and reads single pixels back: a button whose image depends on
 * its state, a colour swatch and a white background view; a navigator matrix is checked through
 * its menu and settings. Three solid images serve as the button's theme, each in its own colour,
 * so that one pixel tells which was drawn. Images and settings live outside the fixture object, so
 * its destructor has to take them back; an image added to the constructor must join that list.
 */
#include "tests/platform/ui/TableTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/DyColorImage.h"
#include "daybrook/views/DyMouseOverButton.h"
#include "daybrook/views/DyNavigatorCell.h"
#include "daybrook/views/DyNavigatorMatrix.h"
#include "daybrook/views/DyWhiteView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/CellTracker.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A solid 10 × 10 image registered under a name.
void solidImage(const QString& name, const QColor& color)
{
    QImage pixels(10, 10, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    Image::setImageNamed(name, std::make_shared<Image>(pixels));
}

// A flipped view that draws one cell into (0, 0, 40, 14).
class OneCell : public uitest::FlippedView {
public:
    explicit OneCell(CellRef cell) : FlippedView(Rect(0, 0, 40, 14)), m_cell(std::move(cell)) {}
    void drawRect(const Rect&) override { m_cell->drawWithFrame(bounds(), this); }

private:
    CellRef m_cell;
};

struct SmallControls : ::testing::Test {
    SmallControls()
    {
        solidImage(QStringLiteral("Dismiss"), Qt::red);
        solidImage(QStringLiteral("DismissPressed"), Qt::green);
        solidImage(QStringLiteral("DismissOver"), Qt::blue);
    }
    ~SmallControls() override
    {
        // A null image removes the name, and an empty QVariant clears the setting. The navigator
        // test changes both settings, which would otherwise reach the tests after it.
        for (const char* name : {"Dismiss", "DismissPressed", "DismissOver"})
            Image::setImageNamed(QString::fromLatin1(name), nullptr);
        auto& defaults = UserDefaults::standard();
        defaults.setObject(QVariant(), QStringLiteral("HideNavigator"));
        defaults.setObject(QVariant(), QStringLiteral("UseTextNavigator"));
    }

    // The alarm window's make of the buttons.
    static std::shared_ptr<DyMouseOverButton> alarmButton(const QString& theme)
    {
        auto button = std::make_shared<DyMouseOverButton>(theme);
        button->setEditable(true);
        button->setAllowsMixedState(true);
        button->setBezeled(false);
        button->setImagePosition(CellImagePosition::ImageOnly);
        button->setShowsBorderOnlyWhileMouseInside(true);
        button->setBordered(false);
        return button;
    }

    // The colour drawn 2 points into the cell (where the theme image goes).
    static QColor shown(const CellRef& cell)
    {
        // At scale 1.0 a point is a pixel. The 10 by 10 image starts 2 points in and so covers (5,
        // 5); where there is no image, the white ground shows.
        auto view = std::make_shared<OneCell>(cell);
        return view->renderToImage(view->bounds(), 1.0, Color::whiteColor()).pixelColor(5, 5);
    }
};

TEST_F(SmallControls, MouseOverButtonsShowTheThemeImageOfTheirState)
{
    struct Case {
        QString theme;
        int state;
        bool enabled;
        QString image;
        QColor color;
    };
    // States 0, 1 and -1 pick the plain, Pressed and Over image. Of the two disabled cases, state
    // 0 turns to Over while state 1 stays Pressed. An empty theme gives an empty name, and the
    // white ground is what remains.
    const std::vector<Case> cases = {
        {"Dismiss", 0, true, "Dismiss", Qt::red},
        {"Dismiss", 1, true, "DismissPressed", Qt::green},
        {"Dismiss", -1, true, "DismissOver", Qt::blue},
        {"Dismiss", 0, false, "DismissOver", Qt::blue},
        {"Dismiss", 1, false, "DismissPressed", Qt::green},
        {"", 0, true, QString(), Qt::white},
    };
    for (const Case& c : cases) {
        const auto button = alarmButton(c.theme);
        button->setState(c.state);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->themeImageName(), c.image) << c.theme.toStdString() << " " << c.state;
        EXPECT_EQ(shown(button), c.color) << c.theme.toStdString() << " " << c.state << (c.enabled ? "" : " disabled");
    }
    // The highlighted look draws the same image (and the button's own highlight).
    const auto highlighted = alarmButton(QStringLiteral("Dismiss"));
    highlighted->setHighlighted(true);
    EXPECT_EQ(shown(highlighted), QColor(Qt::red));
}

TEST_F(SmallControls, APressShowsOverAndTheReleaseGivesZero)
{
    uitest::FlippedView view(Rect(0, 0, 100, 100));
    const auto button = alarmButton(QStringLiteral("Dismiss"));
    {
        // The tracker starts the press when it is built and finishes it in mouseUp(). The block
        // ends its life before the button is tracked by hand below.
        CellTracker press(button, Rect(0, 0, 40, 14), &view, Point(5, 5));
        EXPECT_EQ(button->state(), MixedState);
        EXPECT_EQ(shown(button), QColor(Qt::blue)) << "the Over image while pressed";
        EXPECT_TRUE(press.mouseUp(Point(5, 5)));
        EXPECT_EQ(button->state(), OffState);
    }
    // Tracking that ends with the mouse still down leaves it pressed.
    button->startTrackingAt(Point(5, 5), &view);
    // The last argument says that the mouse is not up. The release is what sets the state to 0, so
    // without it the button is left in OnState with the Pressed image.
    button->stopTracking(Point(5, 5), Point(60, 5), &view, false);
    EXPECT_EQ(button->state(), OnState);
    EXPECT_EQ(shown(button), QColor(Qt::green));

    // In a hosted table, as the alarm window's buttons: the data source gets 0.
    struct Source : TableDataSource {
        std::vector<QVariant> given;
        int numberOfRowsInTableView(TableView*) override { return 2; }
        QVariant tableViewObjectValueForTableColumn(TableView*, TableColumn*, int) override { return 0; }
        void tableViewSetObjectValue(TableView*, const QVariant& value, TableColumn*, int) override { given.push_back(value); }
    } source;
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 100));
    auto table = std::make_shared<TableView>(Rect(0, 0, 200, 100));
    auto column = std::make_shared<TableColumn>(QStringLiteral("dismiss"));
    // One button is the data cell for both rows, so row 0 stays red below only if the pressed
    // state of row 1 isn't carried over to it.
    column->setDataCell(alarmButton(QStringLiteral("Dismiss")));
    table->addTableColumn(column);
    table->setHeaderVisible(false);
    table->setDataSource(&source);
    uitest::showInWindow(*window, table);
    const Rect frame = table->frameOfCellAtColumn(0, 1);
    uitest::sendMouse(*table, QEvent::MouseButtonPress, Point(frame.midX(), frame.midY()));
    const QImage pressed = table->renderToImage();
    EXPECT_EQ(pressed.pixelColor(int(frame.x()) + 5, int(frame.y()) + 5), QColor(Qt::blue));
    // 19 is the step from one row to the next, so both samples lie 5 points into their own cell.
    EXPECT_EQ(pressed.pixelColor(int(frame.x()) + 5, int(frame.y()) - 19 + 5), QColor(Qt::red)) << "row 0 is not pressed";
    uitest::sendMouse(*table, QEvent::MouseButtonRelease, Point(frame.midX(), frame.midY()), Qt::NoButton);
    EXPECT_EQ(source.given, std::vector<QVariant>{QVariant(0)});
    table->setDataSource(nullptr);
}

TEST_F(SmallControls, ASwatchPaintsItsRoundedShapeWithTheShadowInTheFreePoints)
{
    const auto swatch = DyColorImage::imageWithColor(Color::redColor(), Size(16, 12));
    EXPECT_TRUE(swatch->isFlipped());
    const QImage& pixels = swatch->pixels();
    ASSERT_EQ(pixels.size(), QSize(16, 12));
    uitest::savePNG(pixels, QStringLiteral("swatch"));
    // The shape: (1, 1) to (13, 9), 12 × 8, corners rounded; its inside red, its edge darker.
    EXPECT_TRUE(uitest::pixelIs(pixels, 7, 5, Color::redColor()));
    // x = 1 is the shape's first column, nearly opaque but darker than the pure red of 255 inside.
    // x = 0 and the corner (1, 1) may hold a faint trace of smoothing or shadow, hence a limit of
    // 100 rather than 0.
    EXPECT_GT(pixels.pixelColor(1, 5).alpha(), 200);
    EXPECT_LT(pixels.pixelColor(1, 5).red(), 250) << "the darker edge";
    EXPECT_LT(pixels.pixelColor(0, 5).alpha(), 100) << "the inset left of the shape";
    EXPECT_LT(pixels.pixelColor(1, 1).alpha(), 100) << "a rounded corner";
    // The shadow falls right and down into the two free points.
    EXPECT_GT(pixels.pixelColor(14, 6).alpha(), 0);
    // The shape ends at x = 13 and y = 9, so (14, 6) and (8, 10) lie outside it, and their alpha
    // can come only from the shadow.
    EXPECT_GT(pixels.pixelColor(8, 10).alpha(), 0);
    EXPECT_LT(pixels.pixelColor(14, 6).red(), 60) << "black, not the colour";

    const auto empty = DyColorImage::imageWithColor(std::nullopt, Size(16, 12));
    const QImage& none = empty->pixels();
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(none.pixelColor(x, y).alpha(), 0) << x << ", " << y;
    empty->setDrawColor(Color::blueColor());
    EXPECT_TRUE(uitest::pixelIs(empty->pixels(), 7, 5, Color::blueColor())) << "a new colour paints anew";
}

TEST_F(SmallControls, TheNavigatorMenuFollowsTheModeAndTheHiddenSetting)
{
    auto prototype = std::make_shared<DyNavigatorCell>(QStringLiteral("Today"));
    prototype->setImage(std::make_shared<Image>(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    auto matrix = std::make_shared<DyNavigatorMatrix>(Rect(0, 0, 90, 20), MatrixMode::Track, prototype, 1, 3);
    auto validate = [&](int tag, const QString& title = QString()) {
        // The state starts at -1 and the title as given, so the tuple shows what the matrix wrote
        // into the item and what it left alone. No answer counts as a refusal.
        UserInterfaceItem item{QString(), tag, title, -1};
        const auto answer = matrix->validateUserInterfaceItem(item);
        return std::make_tuple(answer.value_or(false), item.state, item.title);
    };
    EXPECT_EQ(validate(0), std::make_tuple(false, -1, QString())) << "without a superview every item is refused";

    auto window = std::make_shared<Window>(Rect(0, 0, 200, 100));
    window->contentView()->addSubview(matrix);
    EXPECT_EQ(matrix->cellAtRow(0, 0)->className(), QStringLiteral("DyNavigatorCell"));
    // Symbols (the settings' default): tag 0 on, tag 1 off, "Hide".
    EXPECT_EQ(validate(0), std::make_tuple(true, 1, QString()));
    EXPECT_EQ(validate(1), std::make_tuple(true, 0, QString()));
    EXPECT_EQ(validate(2, QStringLiteral("x")), std::make_tuple(true, -1, QStringLiteral("Hide")));
    // Tag 7 is not among the entries the matrix adjusts: the item is accepted, with state and
    // title untouched.
    EXPECT_EQ(validate(7, QStringLiteral("x")), std::make_tuple(true, -1, QStringLiteral("x")));

    // Hiding stores the setting and hides the view at once; the entry for tag 2 then offers the
    // opposite.
    matrix->hideNavigator(nullptr);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("HideNavigator")));
    EXPECT_TRUE(matrix->isHidden());
    EXPECT_EQ(std::get<2>(validate(2)), QStringLiteral("Show"));

    // Text after hiding: shown again, in text mode.
    EXPECT_TRUE(Application::sendAction(QStringLiteral("showText:"), matrix.get(), nullptr));
    // The action was sent by name, so its registration is covered too. Choosing a mode brings the
    // navigator back: HideNavigator is cleared as well as UseTextNavigator set, and the states of
    // tags 0 and 1 change places.
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("HideNavigator")));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("UseTextNavigator")));
    EXPECT_FALSE(matrix->isHidden());
    EXPECT_EQ(std::dynamic_pointer_cast<ButtonCell>(matrix->cellAtRow(0, 0))->imagePosition(), CellImagePosition::NoImage);
    EXPECT_EQ(validate(0), std::make_tuple(true, 0, QString()));
    EXPECT_EQ(validate(1), std::make_tuple(true, 1, QString()));
    EXPECT_EQ(std::get<2>(validate(2)), QStringLiteral("Hide"));

    matrix->showSymbols(nullptr);
    // Column 2 this time, so the mode must reach the last cell too, not just the first.
    EXPECT_EQ(std::dynamic_pointer_cast<ButtonCell>(matrix->cellAtRow(0, 2))->imagePosition(), CellImagePosition::ImageOnly);
    EXPECT_EQ(validate(0), std::make_tuple(true, 1, QString()));
}

TEST_F(SmallControls, AWhiteViewPaintsWhiteBehindItsSubviews)
{
    auto view = std::make_shared<DyWhiteView>(Rect(0, 0, 20, 20));
    EXPECT_TRUE(view->autoresizesSubviews());
    // The subview starts at (5, 5) and the ground is red, so white at (2, 2) can only come from
    // the view itself.
    auto inner = std::make_shared<uitest::RecordingView>(QStringLiteral("inner"), Rect(5, 5, 5, 5), false, nullptr);
    view->addSubview(inner);
    EXPECT_TRUE(uitest::pixelIs(view->renderToImage(view->bounds(), 1.0, Color::redColor()), 2, 2, Color::whiteColor()));
}

} // namespace
