/*
 * Exercises a registry that lets windows share one time scale and one editor view under a key made
 * of the document's file name and the layout type. A lookup with the window alone finds what is
 * there, while one that brings a frame also makes a scale or sizes the existing one. Entries
 * outlive the test body, so the fixture keeps documents and controllers, removes the entries
 * window by window at the end and then expects an empty registry.
 */
#include "daybrook/views/SharedTimebarExtensions.h"

#include "daybrook/model/CalendarLayout.h"
#include "tests/daybrook/views/CalendarWindowControllerStub.h"
#include "daybrook/views/Timebar.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <gtest/gtest.h>

using platform::Rect;
namespace Shared = SharedTimebarExtensions;

namespace {

// A window of a document showing a calendar layout (or none).
class ControllerDouble : public platform::WindowController, public CalendarWindowControllerStub {
public:
    explicit ControllerDouble(std::shared_ptr<CalendarLayout> layout) : layout(std::move(layout)) {}

    CalendarLayout* calendarLayout() const override { return layout.get(); }

    std::shared_ptr<CalendarLayout> layout;
};

class SharedTimebarExtensionsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Removal goes by document, so with several windows on one document the later rounds meet
        // entries that are already gone, and windows without a key have none to give up.
        for (const auto& controller : m_controllers)
            Shared::removeTimebarForWindow(controller->window());
        EXPECT_EQ(Shared::registeredCount(), 0);
    }

    std::shared_ptr<platform::Document> document(const QString& fileName)
    {
        auto made = std::make_shared<platform::Document>();
        made->setFileName(fileName);
        m_documents.push_back(made);
        return made;
    }

    // A null theme gives a controller without a layout, and a null document leaves the controller
    // without one. The window comes back as a raw pointer, so its controller goes into
    // m_controllers and stays reachable for TearDown.
    platform::Window* windowOf(const std::shared_ptr<platform::Document>& document, const char* theme,
                               const char* orientation = "Vertical")
    {
        auto controller = std::make_shared<ControllerDouble>(
            theme ? CalendarLayout::layoutForTheme(QString::fromLatin1(theme), QString::fromLatin1(orientation))
                  : nullptr);
        if (document)
            controller->setDocument(document);
        m_controllers.push_back(controller);
        return controller->window();
    }

    static ControllerDouble* controllerOf(platform::Window* window)
    {
        return dynamic_cast<ControllerDouble*>(window->delegate());
    }

    std::vector<std::shared_ptr<platform::Document>> m_documents;
    std::vector<std::shared_ptr<ControllerDouble>> m_controllers;
};

TEST_F(SharedTimebarExtensionsTest, WindowsOfOneDocumentAndLayoutTypeShareOneScale)
{
    const auto home = document(QStringLiteral("/cal/Home.calendar"));
    platform::Window* first = windowOf(home, "Week");
    platform::Window* second = windowOf(home, "Week");
    platform::Window* day = windowOf(home, "Day");
    platform::Window* turned = windowOf(home, "Week", "Horizontal");

    EXPECT_EQ(Shared::keyForWindow(first), Shared::Key("/cal/Home.calendar", "WeekVertical"));
    EXPECT_FALSE(Shared::sharedTimebarForWindow(first)) << "none before a grid asks";
    // This call brings a frame and so creates the scale: 24 * 40 + 24 = 984 points, less the
    // margins of 24, leave 960 for 24 hours, which is 40 each.
    const auto scale = Shared::sharedTimebarForWindow(first, nullptr, Rect(0, 0, 100, 24 * 40 + 24));
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->hourUnit(), 40) << "sized for the grid's frame (margins 12 and 12)";
    EXPECT_EQ(Shared::sharedTimebarForWindow(first), scale);
    // The key is the same, so the same object comes back, but a frame of 504 points sizes it anew:
    // (504 - 24) / 24 = 20. The first window sees the change too, because it shares that scale.
    EXPECT_EQ(Shared::sharedTimebarForWindow(second, nullptr, Rect(0, 0, 100, 24 * 20 + 24)), scale);
    EXPECT_EQ(scale->hourUnit(), 20) << "sized again for the second grid";
    EXPECT_NE(Shared::sharedTimebarForWindow(day, nullptr, Rect(0, 0, 100, 500)), scale);
    EXPECT_NE(Shared::sharedTimebarForWindow(turned, nullptr, Rect(0, 0, 500, 100)), scale);
    // Four windows but three keys: the two vertical Week windows share one, Day and the horizontal
    // Week have their own.
    EXPECT_EQ(Shared::registeredCount(), 3);

    // A grid entering a window whose layout changed gives the scale that layout.
    controllerOf(second)->layout->setCols(3);
    // Moved off 2 first, so that the 2 expected below can come only from the layout being applied
    // again.
    scale->setGranulationType(0);
    Shared::sharedTimebarForWindow(second, nullptr, Rect(0, 0, 100, 500));
    EXPECT_EQ(scale->calendarLayout()->cols(), 3);
    EXPECT_EQ(scale->granulationType(), 2) << "the layout resets the snapping";
}

TEST_F(SharedTimebarExtensionsTest, ClosingADocumentDropsExactlyItsOwnEntries)
{
    const auto home = document(QStringLiteral("/cal/Home.calendar"));
    // Its path begins as the other's, and its name ends as the other's layout type begins.
    const auto homeWork = document(QStringLiteral("/cal/Home.calendarWeek"));
    platform::Window* week = windowOf(home, "Week");
    platform::Window* month = windowOf(home, "Month");
    // An empty theme leaves the bare orientation as layout type. Joined into one string, this file
    // name and type would read like those of the week window, /cal/Home.calendarWeekVertical, so
    // the count of four below shows that the two parts of a key stay apart.
    platform::Window* other = windowOf(homeWork, "");
    platform::Window* otherWeek = windowOf(homeWork, "Week");
    for (platform::Window* window : {week, month, other, otherWeek})
        Shared::sharedTimebarForWindow(window, nullptr, Rect(0, 0, 100, 500));
    auto editor = std::make_shared<platform::View>(Rect(0, 0, 10, 10));
    Shared::setEditorForWindow(editor, week);
    ASSERT_EQ(Shared::registeredCount(), 4);

    // The month window stands for its whole document: its own entry and the week entry go, 4 - 2 =
    // 2.
    Shared::removeTimebarForWindow(month);
    EXPECT_EQ(Shared::registeredCount(), 2);
    EXPECT_FALSE(Shared::sharedTimebarForWindow(week)) << "every layout type of the document";
    EXPECT_FALSE(Shared::sharedEditorForWindow(week));
    EXPECT_TRUE(Shared::sharedTimebarForWindow(other));
    EXPECT_TRUE(Shared::sharedTimebarForWindow(otherWeek));
}

TEST_F(SharedTimebarExtensionsTest, TheEditorSharesTheEntryWithTheScale)
{
    platform::Window* window = windowOf(document(QStringLiteral("/cal/Home.calendar")), "Day");
    auto editor = std::make_shared<platform::View>(Rect(0, 0, 10, 10));
    Shared::setEditorForWindow(editor, window);
    EXPECT_EQ(Shared::sharedEditorForWindow(window), editor);
    // The editor alone has created an entry; a lookup without a frame finds no scale in it and
    // makes none.
    EXPECT_FALSE(Shared::sharedTimebarForWindow(window));
    const auto scale = Shared::sharedTimebarForWindow(window, nullptr, Rect(0, 0, 100, 500));
    EXPECT_EQ(Shared::sharedEditorForWindow(window), editor) << "a new scale keeps the editor";
    Shared::setEditorForWindow(nullptr, window);
    EXPECT_EQ(Shared::sharedEditorForWindow(window), editor) << "no editor leaves it in place";
    EXPECT_EQ(Shared::sharedTimebarForWindow(window), scale);
    EXPECT_EQ(Shared::registeredCount(), 1);
}

TEST_F(SharedTimebarExtensionsTest, WindowsWithoutKeyGetAFreshScaleEachTime)
{
    struct Case {
        const char* what;
        bool withDocument;
        QString fileName;
        const char* theme;
    };
    const std::vector<Case> cases = {
        {"a document never saved", true, QString(), "Week"},
        {"no document", false, QString(), "Week"},
        {"no calendar view", true, QStringLiteral("/cal/Home.calendar"), nullptr},
    };
    // A Month layout differs from the Week of the first two windows, so the theme of the resulting
    // scale tells which of the two layouts was used.
    const auto given = CalendarLayout::layoutForTheme(QStringLiteral("Month"), QStringLiteral("Vertical"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Window* window = windowOf(c.withDocument ? document(c.fileName) : nullptr, c.theme);
        EXPECT_FALSE(Shared::keyForWindow(window));
        const auto first = Shared::sharedTimebarForWindow(window, given.get(), Rect(0, 0, 100, 500));
        const auto second = Shared::sharedTimebarForWindow(window, given.get(), Rect(0, 0, 100, 500));
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        // The two scales above were handed out without being registered, so a plain lookup still
        // finds nothing.
        EXPECT_FALSE(Shared::sharedTimebarForWindow(window));
        Shared::setEditorForWindow(std::make_shared<platform::View>(Rect(0, 0, 1, 1)), window);
        EXPECT_FALSE(Shared::sharedEditorForWindow(window));
        EXPECT_EQ(first->calendarLayout()->layoutTheme(), c.theme ? QString::fromLatin1(c.theme) : "Month")
            << "the window's layout, else the given one";
    }
    EXPECT_EQ(Shared::registeredCount(), 0);
    // Passes by returning: a null window must be accepted without effect.
    Shared::removeTimebarForWindow(nullptr);
}

TEST_F(SharedTimebarExtensionsTest, TheDocumentsReachTheRegistryThroughTheService)
{
    platform::Window* window = windowOf(document(QStringLiteral("/cal/Home.calendar")), "Week");
    Shared::sharedTimebarForWindow(window, nullptr, Rect(0, 0, 100, 500));
    // Goes through the service object instead of the free function; the count shows that both act
    // on one registry.
    Shared::sharedService()->removeTimebarForWindow(window);
    EXPECT_EQ(Shared::registeredCount(), 0);
}

} // namespace
