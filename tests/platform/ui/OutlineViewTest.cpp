/*
 * Drives an outline view in a window and checks its rows, column widths, selection, editing and
 * dragging. A tree of named nodes is both data source and delegate: it answers the view from its
 * nodes and records what the view reports, while a subclass of the view records how edits end. The
 * fixture builds and connects all this before each test. Tests then act through direct calls or
 * mouse, key and drop events and compare the rows and records. After nodes are added or removed,
 * the view has to be reloaded before its rows follow.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/OutlineView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/Window.h"

#include "TableTestSupport.h"
#include "UITestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Node : Object {
    explicit Node(QString n) : name(std::move(n)) {}
    QString name;
    std::vector<std::shared_ptr<Node>> children;
    // Returns the new child as a shared reference of its own, so it stays valid when a later add
    // makes the vector move its elements.
    std::shared_ptr<Node> add(const QString& childName)
    {
        children.push_back(std::make_shared<Node>(childName));
        return children.back();
    }
};
using NodeRef = std::shared_ptr<Node>;

// A tree of named nodes: a node with children is expandable; names are edited in place.
struct Tree : OutlineDataSource, OutlineViewDelegate {
    NodeRef root = std::make_shared<Node>(QStringLiteral("root"));
    std::vector<std::pair<QString, QString>> given;  // node, value
    QStringList refused;                             // texts the delegate does not take
    int selectionChanges = 0;

    // The cast is unchecked, so the item must be a node of this tree and, for callers that use the
    // result, not null.
    static Node* node(const ObjectRef& item) { return static_cast<Node*>(item.get()); }
    // A null item stands for the invisible root: asked for the children of null, the tree answers
    // with Home, Work and Links.
    Node& of(const ObjectRef& item) { return item ? *node(item) : *root; }

    int outlineViewNumberOfChildrenOfItem(OutlineView*, const ObjectRef& item) override { return int(of(item).children.size()); }
    ObjectRef outlineViewChildOfItem(OutlineView*, int index, const ObjectRef& item) override
    {
        // The index is not checked; it has to lie below the child count given above.
        return of(item).children[size_t(index)];
    }
    bool outlineViewIsItemExpandable(OutlineView*, const ObjectRef& item) override { return !of(item).children.empty(); }
    QVariant outlineViewObjectValue(OutlineView*, TableColumn*, const ObjectRef& item) override { return of(item).name; }
    void outlineViewSetObjectValue(OutlineView*, const QVariant& value, TableColumn*, const ObjectRef& item) override
    {
        // Recorded before the name is overwritten, so each pair holds the old name and the new
        // text, such as Projects and Plans.
        given.emplace_back(of(item).name, value.toString());
        of(item).name = value.toString();
    }
    void outlineViewSelectionDidChange(const Notification&) override { ++selectionChanges; }
    std::optional<bool> outlineViewTextShouldEndEditing(OutlineView*, const QString& text) override
    {
        return !refused.contains(text);
    }

    // Drags write the names; drops are recorded as "names onto/into item at index".
    static inline const QString kType = QStringLiteral("TreeItems");
    bool outlineViewWriteItems(OutlineView*, const std::vector<ObjectRef>& items, Pasteboard& pasteboard) override
    {
        // Several names go out as one string joined by commas, so a name with a comma in it could
        // not be told from two names.
        QStringList names;
        for (const ObjectRef& item : items)
            names << node(item)->name;
        pasteboard.declareTypes({kType}, nullptr);
        pasteboard.setString(names.join(','), kType);
        return true;
    }
    unsigned outlineViewValidateDrop(OutlineView* outline, DraggingInfo&, const ObjectRef& item, int childIndex) override
    {
        // Noted before the drop is moved below, so the list shows what the view proposed and not
        // what became of it. Index -1 means onto the item itself, and a null item is written as
        // "top".
        proposals << QStringLiteral("%1 %2").arg(item ? node(item)->name : QStringLiteral("top")).arg(childIndex);
        // Nothing goes before the first row: such a drop goes onto it instead.
        if (!item && childIndex == 0)
            outline->setDropItem(root->children.front(), -1);
        return DragOperationGeneric;
    }
    bool outlineViewAcceptDrop(OutlineView*, DraggingInfo& info, const ObjectRef& item, int childIndex) override
    {
        const auto pasteboard = info.draggingPasteboard();
        // The tree's own type comes first in the list. Its data is one string, while URLs arrive
        // as a list and are joined with commas to give the same form.
        const QString type = pasteboard->availableTypeFromArray({kType, URLPboardType});
        const QString data = type == kType ? pasteboard->stringForType(type) : pasteboard->propertyListForType(type).toStringList().join(',');
        drops << QStringLiteral("%1 -> %2 %3").arg(data, item ? node(item)->name : QStringLiteral("top")).arg(childIndex);
        return true;
    }
    QStringList proposals;
    QStringList drops;
};

// Remembers how each edit ended.
class RecordingOutline : public OutlineView {
public:
    using OutlineView::OutlineView;
    std::vector<TextMovement> endings;
    void textDidEndEditing(TextMovement movement) override
    {
        // Noted before the base class acts, so the endings keep their order even if that call
        // leads to another one.
        endings.push_back(movement);
        OutlineView::textDidEndEditing(movement);
    }
};

struct OutlineFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 320, 240));
    std::shared_ptr<RecordingOutline> outline = std::make_shared<RecordingOutline>(Rect(0, 0, 320, 240));
    TableColumnRef nameColumn = std::make_shared<TableColumn>(QStringLiteral("name"));
    Tree tree;
    NodeRef home, work, projects, alpha, beta, links;

    void SetUp() override
    {
        // Work holds Projects, which holds Alpha and Beta; Home and Links are leaves. The row
        // numbers in the tests rest on this order.
        home = tree.root->add(QStringLiteral("Home"));
        work = tree.root->add(QStringLiteral("Work"));
        projects = work->add(QStringLiteral("Projects"));
        alpha = projects->add(QStringLiteral("Alpha"));
        beta = projects->add(QStringLiteral("Beta"));
        links = tree.root->add(QStringLiteral("Links"));
        nameColumn->setDataCell(std::make_shared<TextFieldCell>());
        nameColumn->setWidth(300);
        outline->addTableColumn(nameColumn);
        outline->setHeaderVisible(false);
        outline->setDelegate(&tree);
        outline->setDataSource(&tree);
        uitest::showInWindow(*window, outline);
    }
    // Members are destroyed in reverse order, so the tree goes before the outline, which was given
    // plain pointers to it. Clearing them here keeps the outline from reaching a destroyed tree.
    void TearDown() override
    {
        outline->setDelegate(static_cast<OutlineViewDelegate*>(nullptr));
        outline->setDataSource(static_cast<OutlineDataSource*>(nullptr));
    }

    // Puts one dash before a name for each level, so Alpha, two levels down, reads "--Alpha".
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < outline->numberOfRows(); ++row)
            names << QString(outline->levelForRow(row), QLatin1Char('-')) + Tree::node(outline->itemAtRow(row))->name;
        return names;
    }
    QLineEdit* editor()
    {
        // An editor that was closed may still wait for its deferred deletion, and findChild would
        // return it. Deleting such widgets first leaves the open editor, or null if there is none.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return outline->tableWidget()->findChild<QLineEdit*>();
    }
    void clickTriangle(int row)
    {
        const Rect square = outline->frameOfOutlineCellAtRow(row);
        // A row without a triangle has an empty rectangle. The assertion leaves this helper alone;
        // the calling test goes on after the failure.
        ASSERT_FALSE(square.isEmpty());
        uitest::sendMouse(*outline, QEvent::MouseButtonPress, Point(square.midX(), square.midY()));
        uitest::sendMouse(*outline, QEvent::MouseButtonRelease, Point(square.midX(), square.midY()), Qt::NoButton);
    }
};

TEST_F(OutlineFixture, RowsAreTheShownItemsIndentedByTheirDepth)
{
    EXPECT_EQ(shownNames(), (QStringList{"Home", "Work", "Links"}));
    EXPECT_TRUE(outline->frameOfOutlineCellAtRow(0).isEmpty()) << "a leaf has no triangle";

    // The second argument opens the items below as well, so Projects shows its children at once.
    outline->expandItem(work, true);
    EXPECT_EQ(shownNames(), (QStringList{"Home", "Work", "-Projects", "--Alpha", "--Beta", "Links"}));
    EXPECT_EQ(outline->rowForItem(beta), 4);
    EXPECT_EQ(outline->parentForItem(beta.get()).get(), projects.get());
    // A top item has a null parent, not the tree's root node.
    EXPECT_EQ(outline->parentForItem(work.get()), nullptr);
    // Row 3 is Alpha at level 2 and row 1 is Work at level 0, hence two indentations.
    EXPECT_EQ(outline->frameOfCellAtColumn(0, 3).x() - outline->frameOfCellAtColumn(0, 1).x(),
              2 * outline->indentationPerLevel());

    // Collapsing the outer item hides the inner one, which shows expanded again with it.
    outline->collapseItem(work);
    EXPECT_EQ(shownNames(), (QStringList{"Home", "Work", "Links"}));
    EXPECT_FALSE(outline->isItemExpanded(projects.get()));
    EXPECT_EQ(outline->rowForItem(alpha), -1);
    // Opened without the items below: Alpha and Beta return because Projects kept its own state
    // while hidden.
    outline->expandItem(work);
    EXPECT_EQ(shownNames(), (QStringList{"Home", "Work", "-Projects", "--Alpha", "--Beta", "Links"}));
    EXPECT_TRUE(outline->isItemExpanded(projects.get()));
}

// The outline column, wherever it stands, fills what a fixed column leaves
// of the view as it grows and shrinks, and makes room for a vertical scroll
// bar instead of scrolling sideways; unless asked, it keeps its width.
TEST_F(OutlineFixture, TheOutlineColumnFollowsTheViewsWidth)
{
    auto check = std::make_shared<TableColumn>(QStringLiteral("check"));
    check->setWidth(20);
    outline->addTableColumn(check);
    outline->setFrameSize(Size(400, 240));
    EXPECT_EQ(nameColumn->width(), 300) << "no autoresizing unless asked";

    outline->setAutoresizesOutlineColumn(true);
    // Each expected width is the view's width less the 20 of the fixed column, as in 400 - 20 =
    // 380. The widths go down and then up to cover both directions.
    for (const auto& [width, name] : {std::pair{400.0, 380.0}, {180.0, 160.0}, {520.0, 500.0}}) {
        outline->setFrameSize(Size(width, 240));
        QCoreApplication::processEvents();
        EXPECT_EQ(nameColumn->width(), name) << width;
        EXPECT_EQ(check->width(), 20) << width;
    }

    // Rows taller than the view bring the vertical scroll bar, and never a sideways one.
    outline->expandItem(work, true);
    // Six rows do not fit in a height of 50.
    outline->setFrameSize(Size(300, 50));
    QCoreApplication::processEvents();
    const QTableView* widget = outline->tableWidget();
    ASSERT_TRUE(widget->verticalScrollBar()->isVisible());
    EXPECT_EQ(nameColumn->width(), widget->viewport()->width() - 20);
    // Without a scroll bar the column would take 300 - 20 = 280, so less than that shows that the
    // bar's room was taken off.
    EXPECT_LT(nameColumn->width(), 280);
    EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());

    outline->collapseItem(work);
    outline->setFrameSize(Size(300, 240));
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->verticalScrollBar()->isVisible());
    EXPECT_EQ(nameColumn->width(), 280) << "the scroll bar's room given back";
}

TEST_F(OutlineFixture, TheTriangleTogglesWithoutSelectingAndAClickBesideSelects)
{
    outline->selectItems({home}, false);
    // The selection made above may count as a change itself, so later counts are measured from
    // here.
    const int changes = tree.selectionChanges;
    clickTriangle(1);
    EXPECT_EQ(shownNames(), (QStringList{"Home", "Work", "-Projects", "Links"}));
    EXPECT_EQ(outline->allSelectedItems(), std::vector<ObjectRef>{home});
    EXPECT_EQ(tree.selectionChanges, changes);

    uitest::clickCell(*outline, 0, 2);
    EXPECT_EQ(outline->allSelectedItems(), std::vector<ObjectRef>{projects});
    clickTriangle(1);
    EXPECT_EQ(shownNames(), (QStringList{"Home", "Work", "Links"}));
    EXPECT_TRUE(outline->allSelectedItems().empty()) << "a hidden item leaves the selection";
    // One change for the click on Projects and one for the collapse that hid it.
    EXPECT_EQ(tree.selectionChanges, changes + 2);
}

TEST_F(OutlineFixture, AReloadKeepsTheSelectionWithItsItemsAndAnnouncesOnlyAChange)
{
    std::vector<QString> posted;
    // The integer's value is unused; the object merely identifies the observer when it is added
    // and removed.
    auto observer = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(observer, OutlineView::SelectionDidChangeNotification, QVariant(),
                                                    [&](const Notification& n) {
                                                        EXPECT_EQ(n.objectRef().get(), outline.get());
                                                        posted.push_back(n.name);
                                                    });
    outline->setAllowsMultipleSelection(true);
    outline->expandItem(work);
    // Given with Links first, but read back in row order.
    outline->selectItems({links, projects}, false);
    EXPECT_EQ(outline->allSelectedItems(), (std::vector<ObjectRef>{projects, links}));
    outline->selectItems({home, alpha}, true);
    EXPECT_EQ(outline->allSelectedItems(), (std::vector<ObjectRef>{home, projects, links})) << "Alpha is not shown";
    // One notification for each call, however many items it selects.
    EXPECT_EQ(posted.size(), 2u);

    // A node goes in at the top: the selected items keep their selection in their new rows.
    tree.root->children.insert(tree.root->children.begin(), std::make_shared<Node>(QStringLiteral("New")));
    outline->reloadData();
    // New takes row 0 and pushes Home, Projects and Links from rows 0, 2 and 3 to 1, 3 and 4.
    EXPECT_EQ(outline->selectedRows(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(posted.size(), 2u) << "the same items stay selected";

    // A removed node stays in its row until the next reload, then leaves the selection.
    tree.root->children.pop_back();
    // The fixture's own reference keeps the removed node alive for this comparison.
    EXPECT_EQ(outline->itemAtRow(4), links);
    outline->reloadData();
    EXPECT_EQ(outline->allSelectedItems(), (std::vector<ObjectRef>{home, projects}));
    EXPECT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted.size(), size_t(tree.selectionChanges));
    // The callback refers to local variables, so it must be gone before the test returns.
    NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(OutlineFixture, AnEditEndsOnlyWhenTheDelegateTakesTheTextAndReportsItsMovement)
{
    outline->expandItem(work);
    tree.refused << QStringLiteral("Home");
    outline->editColumn(0, 2, nullptr, true);
    QLineEdit* line = editor();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->geometry().x(), int(outline->frameOfCellAtColumn(0, 2).x())) << "the editor sits in the indented cell";

    line->setText(QStringLiteral("Home"));
    uitest::sendKey(line, Qt::Key_Return);
    EXPECT_EQ(outline->editedRow(), 2) << "a refused text keeps the editor open";
    EXPECT_TRUE(tree.given.empty());

    line->setText(QStringLiteral("Plans"));
    uitest::sendKey(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(outline->editedRow(), -1);
    ASSERT_EQ(tree.given.size(), 1u);
    EXPECT_EQ(tree.given[0], std::make_pair(QStringLiteral("Projects"), QStringLiteral("Plans")));
    // The refused Return left no entry, as that edit had not ended.
    EXPECT_EQ(outline->endings, std::vector<TextMovement>{TextMovement::Return});

    // Tab takes the text and goes on to the next row's cell.
    outline->editColumn(0, 2, nullptr, true);
    // Fetched again, since the widget of the finished edit may be deleted by now.
    line = editor();
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("Projects"));
    uitest::sendKey(line, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.given.back(), std::make_pair(QStringLiteral("Plans"), QStringLiteral("Projects")));
    EXPECT_EQ(outline->endings.back(), TextMovement::Tab);
    // Row 3 is Alpha, the row below Projects.
    EXPECT_EQ(outline->editedRow(), 3);
    outline->abortEditing();
}

// A drag of the selected row onto another, scripted through the window's
// queue; another program's URLs dropped between rows through Qt's events.
TEST_F(OutlineFixture, DragsProposeAnItemAndIndexThatTheSourceMayMove)
{
    outline->expandItem(work);
    outline->registerForDraggedTypes({Tree::kType, URLPboardType});
    // Gives a point in window coordinates at a fraction of the row's height from its top: 0.1
    // falls in the upper quarter, which means between rows, and 0.5 in the middle, which means
    // onto the row.
    const auto windowPoint = [&](int row, double part) {
        const Rect r = outline->rectOfRow(row);
        return outline->convertPointToView(Point(r.midX(), r.y() + r.height() * part), nullptr);
    };
    // Links (row 3) goes onto Home (row 0), passing the upper quarter of Projects (row 2).
    window->postEvent(Event::mouseEvent(EventType::LeftMouseDragged, windowPoint(2, 0.1), 0, 0, window->windowNumber(), 1));
    window->postEvent(Event::mouseEvent(EventType::LeftMouseDragged, windowPoint(0, 0.5), 0, 0, window->windowNumber(), 1));
    window->postEvent(Event::mouseEvent(EventType::LeftMouseUp, windowPoint(0, 0.5), 0, 0, window->windowNumber(), 1));
    // From here on the name means a rectangle and hides the fixture's node.
    const Rect links = outline->frameOfCellAtColumn(0, 3);
    uitest::sendMouse(*outline, QEvent::MouseButtonPress, Point(links.midX(), links.midY()));
    uitest::sendMouse(*outline, QEvent::MouseMove, Point(links.midX(), links.midY() - 8));
    // The first proposal is left out. Above Projects means before the first child of Work, so
    // "Work 0"; the middle of Home means onto it, so "Home -1".
    EXPECT_EQ(tree.proposals.mid(1), (QStringList{"Work 0", "Home -1"}));
    EXPECT_EQ(tree.drops, QStringList{"Links -> Home -1"});
    EXPECT_EQ(DragSession::currentDrag(), nullptr);

    // Another program's URLs, dropped in the upper quarter of the first row: the source moves that onto it.
    tree.proposals.clear();
    // The events keep just a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("http://example.org/a"))});
    const Point base = windowPoint(0, 0.1);
    // Window points count upwards from the bottom and Qt's downwards from the top, so y is taken
    // from the window's height.
    const QPoint at(int(base.x), int(window->frame().size.height - base.y));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->host(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->host(), &drop);
    // The proposal still reads "top 0", while the drop below arrives at the item the source put in
    // its place.
    EXPECT_EQ(tree.proposals, QStringList{"top 0"});
    EXPECT_EQ(tree.drops.back(), QStringLiteral("http://example.org/a -> Home -1"));
}

} // namespace
