/*
 * Checks dragging in the source list: which drops are accepted, where moved nodes land and what
 * dropped URLs turn into. Most tests build a CategoryDrop by hand and call validateDrop or
 * acceptDrop directly; the last one sends mouse and Qt drop events instead. For a move,
 * beginDragOfNodes records the nodes in the source controller and the drop carries just a pointer
 * to it, so the drag has to begin before the drop is judged. A position is a parent, null for the
 * top level, and a child index, where -1 means onto the parent itself.
 */
#include "SourceListFixture.h"

#include "platform/ui/DragSession.h"
#include "platform/ui/Pasteboard.h"

#include <QDropEvent>
#include <QMimeData>

using platform::ObjectRef;
namespace Cat = CategoryExtensions;
using Drop = BookmarkController::CategoryDrop;

namespace {

class BookmarkDraggingTest : public SourceListFixture {
protected:
    void SetUp() override
    {
        SourceListFixture::SetUp();
        // S-office lies two levels below S-home, so the groups in between must be open before it
        // can be selected.
        outline->expandItem(node("S-home"), true);
    }

    QStringList childUids(const DyXMLNodeRef& parent) const
    {
        QStringList uids;
        for (const DyXMLNodeRef& child : parent->childNodes())
            if (child->isElementNode())
                uids << child->attributeValueForName(QStringLiteral("uid"));
        return uids;
    }
    // Used for nodes made by a drop, whose uids a test cannot know beforehand.
    QStringList childNames(const DyXMLNodeRef& parent) const
    {
        QStringList names;
        for (const DyXMLNodeRef& child : parent->childNodes())
            if (child->isElementNode())
                names << Cat::categoryName(*child);
        return names;
    }
    // The index-th element child of the node.
    DyXMLNodeRef childrenOf(const char* uid, int index) const
    {
        // The counter moves on for element children alone, because && stops before it for others.
        // Index 1 is thus the second element, whatever text lies between. An index past the end
        // gives null.
        int seen = 0;
        for (const DyXMLNodeRef& child : node(QString::fromLatin1(uid))->childNodes())
            if (child->isElementNode() && seen++ == index)
                return child;
        return nullptr;
    }
    // A drag of the nodes from the controller's list.
    Drop move(BookmarkController& from, const QStringList& uids)
    {
        // The returned drop points at the source controller without owning it, so that controller
        // must outlive the drop.
        DyXMLNodeList nodes;
        for (const QString& uid : uids)
            nodes.push_back(node(uid));
        from.beginDragOfNodes(nodes);
        return Drop{true, &from, {}};
    }
};

TEST_F(BookmarkDraggingTest, DropsAreRefusedBeforeTheDefaultCalendarAndIntoTheDraggedNodes)
{
    // S-work contains S-projects, which contains S-alpha, so the table can aim at the dragged
    // node, its child and its grandchild.
    const Drop inside = move(*controller, {"S-work"});
    const Drop urls{false, nullptr, {"http://example.org/"}};
    // Index n means in front of child n. At the top level 0 would push the default calendar out of
    // the first row and is refused for both kinds of drag, while 2 falls between S-mirror and
    // S-subscribed.
    const struct {
        const Drop* drop;
        const char* proposed;
        int index;
        bool accepted;
    } cases[] = {
        {&urls, nullptr, -1, false},      // onto the top level as a whole
        {&urls, nullptr, 0, false},       // before the default calendar
        {&inside, nullptr, 0, false},
        {&urls, nullptr, 2, true},        // between later top-level rows
        {&inside, nullptr, 3, true},
        {&inside, "S-work", -1, false},   // onto itself
        {&inside, "S-projects", 0, false},// into one of its own
        {&inside, "S-alpha", -1, false},
        {&inside, "S-subscribed", 0, true},
        {&urls, "S-work", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.proposed ? c.proposed : "top") + " " + std::to_string(c.index));
        EXPECT_EQ(controller->validateDrop(*c.drop, c.proposed ? node(QString::fromLatin1(c.proposed)) : nullptr, c.index),
                  c.accepted);
    }
}

TEST_F(BookmarkDraggingTest, MovedNodesLandWhereTheLineWasAndKeepTheSelection)
{
    const DyXMLNodeRef home = node("S-home");
    controller->selectItem(node("S-office"));
    // Down within the same parent: in front of the third child means after the second.
    const Drop down = move(*controller, {"S-inbox"});
    // The index counts the children as they were before the move. S-inbox stands before S-work, so
    // 2 is the end of the list; with S-inbox taken out that place is 1, and the result is S-work,
    // S-inbox.
    EXPECT_TRUE(controller->acceptDrop(down, home, 2));
    EXPECT_EQ(childUids(home), (QStringList{"S-work", "S-inbox"}));
    EXPECT_EQ(selectedUids(), QStringList{"S-office"}) << "the selection comes back";
    EXPECT_TRUE(treeOnDisk().indexOf("S-work") < treeOnDisk().indexOf("S-inbox"));

    // A node and its child move together, the child staying inside it.
    const Drop both = move(*controller, {"S-projects", "S-alpha"});
    // The node comes from another parent, so the index needs no shift: 3 is the place in front of
    // S-link, directly after S-subscribed.
    EXPECT_TRUE(controller->acceptDrop(both, nullptr, 3));
    EXPECT_EQ(childUids(root), (QStringList{"S-home", "S-mirror", "S-subscribed", "S-projects", "S-link", "S-team", "S-empty", "S-note"}));
    EXPECT_EQ(childUids(node("S-projects")), QStringList{"S-alpha"});

    // Onto a node without children: it becomes the first child.
    const Drop onto = move(*controller, {"S-link"});
    EXPECT_TRUE(controller->acceptDrop(onto, node("S-empty"), -1));
    EXPECT_EQ(childUids(node("S-empty")), QStringList{"S-link"});

    // A drop into a dragged node moves nothing, whichever list it comes from.
    const Drop itself = move(*controller, {"S-work"});
    // Called without validateDrop, so acceptDrop has to refuse by itself. The tree is checked
    // instead of the return value.
    controller->acceptDrop(itself, node("S-office"), -1);
    EXPECT_EQ(node("S-work")->parentNode(), home.get());
    // A marked drag from no source list of ours moves nothing.
    controller->acceptDrop(Drop{true, nullptr, {}}, node("S-subscribed"), 0);
    EXPECT_EQ(childUids(node("S-subscribed")), QStringList{"S-feed"});
}

TEST_F(BookmarkDraggingTest, AMoveFromAnotherWindowsListGoesIntoThisTree)
{
    // The second list shares the delegate and so shows the same tree, but has its own outline and
    // its own record of dragged nodes. Outline and delegate are connected before awakeFromNib, as
    // they would be when loaded from a nib.
    auto otherWindow = std::make_shared<platform::Window>(platform::Rect(400, 100, 260, 420));
    auto otherOutline = std::make_shared<DyCategoryOutlineView>(platform::Rect(0, 0, 260, 420));
    auto other = std::make_shared<BookmarkController>();
    other->setOutlineView(otherOutline);
    other->setDelegate(&owner);
    other->awakeFromNib();
    uitest::showInWindow(*otherWindow, otherOutline);

    const Drop fromOther = move(*other, {"S-office"});
    EXPECT_TRUE(controller->validateDrop(fromOther, node("S-subscribed"), 0));
    EXPECT_TRUE(controller->acceptDrop(fromOther, node("S-subscribed"), 0));
    EXPECT_EQ(childUids(node("S-subscribed")), (QStringList{"S-office", "S-feed"}));
    EXPECT_EQ(otherOutline->rowForItem(item("S-office")), -1) << "the other list reloaded (Subscribed Calendars is closed there)";
    // Shows that the missing row above comes from the closed group and not from an empty outline.
    EXPECT_GE(otherOutline->rowForItem(item("S-subscribed")), 0);
    // The other list's own group cannot go into itself through this list either.
    const Drop group = move(*other, {"S-work"});
    // Validation passes here, so the protection rests on acceptDrop, which can reach the dragged
    // nodes through the drop's source. Without it the group would end up under its own child, cut
    // off from the tree.
    EXPECT_TRUE(controller->validateDrop(group, node("S-projects"), 0)) << "this list does not know the other's drag";
    controller->acceptDrop(group, node("S-projects"), 0);
    EXPECT_EQ(node("S-work")->parentNode(), node("S-home").get());
}

TEST_F(BookmarkDraggingTest, DroppedURLsBecomeNodesOfTheirKindInReverseOrder)
{
    // Something is selected beforehand, so the empty selection at the end is an effect of the
    // drop.
    controller->selectItem(node("S-office"));
    const QString package = QStringLiteral("file://") + path(QStringLiteral("Docs/Work.calendar"));
    // The ending .ics gives an iCalendar node, the plain page a link and the package a calendar;
    // the empty and the malformed entries are skipped. The result reads as if each went in front
    // of the one before: b, then page b, then Work page b.
    const Drop drop{false, nullptr,
                    {"http://example.org/cal/b.ics", "http://example.org/page", package, "", "http://[broken"}};
    EXPECT_TRUE(controller->acceptDrop(drop, node("S-empty"), -1));
    EXPECT_EQ(childNames(node("S-empty")), (QStringList{"Work", "page", "b"}));
    EXPECT_EQ(Cat::categoryType(*childrenOf("S-empty", 0)), QStringLiteral("calendar"));
    EXPECT_EQ(Cat::categoryType(*childrenOf("S-empty", 1)), QStringLiteral("link"));
    EXPECT_EQ(Cat::categoryType(*childrenOf("S-empty", 2)), QStringLiteral("iCalendar"));
    EXPECT_TRUE(controller->selectedNodes().empty()) << "nothing is selected after a drop of URLs";
    EXPECT_TRUE(treeOnDisk().contains(QStringLiteral("href=\"http://example.org/cal/b.ics\"")));
}

TEST_F(BookmarkDraggingTest, ADroppedCardIsCopiedIntoTheCardFolderOnce)
{
    const QString card = path(QStringLiteral("Downloads/Anna Berg.vcf"));
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nEND:VCARD\r\n");
    file.close();
    // Fully encoded, so the space in the file name becomes %20. The comparison with the second
    // node's href needs exactly this form.
    const QString url = QUrl::fromLocalFile(card).toString(QUrl::FullyEncoded);
    controller->acceptDrop(Drop{false, nullptr, {url}}, node("S-empty"), -1);
    // The same card again, placed at index 1 so that the order of the two nodes is known.
    controller->acceptDrop(Drop{false, nullptr, {url}}, node("S-empty"), 1);
    const DyXMLNodeRef first = childrenOf("S-empty", 0);
    const DyXMLNodeRef second = childrenOf("S-empty", 1);
    // A bare file name, relative to the card folder; dragging the node out turns it back into a
    // full URL.
    EXPECT_EQ(first->attributeValueForName(QStringLiteral("href")), QStringLiteral("Anna Berg.vcf"));
    EXPECT_EQ(Cat::categoryType(*first), QStringLiteral("link"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/VCard/Anna Berg.vcf"))));
    EXPECT_EQ(second->attributeValueForName(QStringLiteral("href")), url) << "the copy is there already";

    // Dragged out again, the node names the copy.
    EXPECT_EQ(controller->beginDragOfNodes({first, node("S-feed"), node("S-office")}),
              (QStringList{QUrl::fromLocalFile(path(QStringLiteral("Docs/VCard/Anna Berg.vcf"))).toString(QUrl::FullyEncoded),
                           "webcal://example.org/cal/holidays.ics",
                           QUrl::fromLocalFile(path(QStringLiteral("Docs/Office.calendar"))).toString(QUrl::FullyEncoded)}));
    EXPECT_EQ(controller->draggedNodes().size(), 3u);
}

// The outline's own drag (scripted through the window's queue) moves a node;
// another program's URL dropped onto a row becomes a node in it.
TEST_F(BookmarkDraggingTest, TheOutlineDragsNodesAndTakesOtherProgramsURLs)
{
    outline->collapseItem(node("S-home"));
    // Gives a point in window coordinates at a fraction of the row's height. The fraction decides
    // the drop: 0.9 falls after the row, 0.5 onto it.
    const auto windowPoint = [&](const char* uid, double part) {
        const platform::Rect r = outline->rectOfRow(outline->rowForItem(item(QString::fromLatin1(uid))));
        return outline->convertPointToView(platform::Point(r.midX(), r.y() + r.height() * part), nullptr);
    };
    controller->selectItem(node("S-link"));
    // Into the lower quarter of the mirror's row: after it at the top level.
    const platform::Point target = windowPoint("S-mirror", 0.9);
    // Posted before the press, because the drag begun below takes its further events from the
    // window's queue. The button release has to be waiting there for the drag to end.
    for (const auto type : {platform::EventType::LeftMouseDragged, platform::EventType::LeftMouseUp})
        window->postEvent(platform::Event::mouseEvent(type, target, 0, 0, window->windowNumber(), 1));
    const platform::Rect link = outline->frameOfCellAtColumn(1, outline->rowForItem(item("S-link")));
    uitest::sendMouse(*outline, QEvent::MouseButtonPress, platform::Point(link.midX(), link.midY()));
    // Moving 8 points away with the button down turns the press into a drag, which is over when
    // this call returns.
    uitest::sendMouse(*outline, QEvent::MouseMove, platform::Point(link.midX(), link.midY() - 8));
    EXPECT_EQ(childUids(root), (QStringList{"S-home", "S-mirror", "S-link", "S-subscribed", "S-team", "S-empty", "S-note"}));
    EXPECT_EQ(selectedUids(), QStringList{"S-link"});
    const auto pasteboard = platform::Pasteboard::pasteboardWithName(platform::DragPboard);
    // The URL type is what other programs can read; the category type marks the drag as one of the
    // list's own nodes.
    EXPECT_EQ(pasteboard->types(), (QStringList{platform::URLPboardType, BookmarkController::kCategoryPasteboardType}));
    EXPECT_EQ(pasteboard->propertyListForType(platform::URLPboardType).toStringList(), QStringList{"http://example.org/project"});

    // Both Qt events below keep a pointer to this object, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("http://example.org/cal/team.ics"))});
    const platform::Point base = windowPoint("S-empty", 0.5);
    // The window counts y from the bottom and Qt from the top, so y is flipped: in a window 400
    // high, 380 becomes 20.
    const QPoint at(int(base.x), int(window->frame().size.height - base.y));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A widget gets the enter event before a drop, and its acceptance is checked before the drop
    // follows.
    QCoreApplication::sendEvent(window->host(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->host(), &drop);
    EXPECT_EQ(childNames(node("S-empty")), QStringList{"team"});
    EXPECT_EQ(Cat::categoryType(*childrenOf("S-empty", 0)), QStringLiteral("iCalendar"));
}

} // namespace
