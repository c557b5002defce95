/*
 * Drives drag sessions from start to finish and compares what the source and the destinations hear
 * with exact text logs. Drags inside the program start as queued mouse events: the press makes the
 * source view call dragImage, which runs the whole drag before it returns, while the destination
 * views append each callback to one shared list. Drags from elsewhere are played as Qt drag events
 * sent to a window's host widget and end in the same destination callbacks. One further test
 * checks by table how modifier keys narrow an operation mask.
 */
#include "platform/ui/DragSession.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kType = QStringLiteral("DyXMLPasteboard");

// A destination that records what it hears and answers with `answer`.
class DropView : public View {
public:
    // The list is held as a bare pointer and written on each callback, so it must outlive the
    // view.
    DropView(const QString& name, const Rect& frame, QStringList* log) : View(frame), m_name(name), m_log(log) {}

    unsigned draggingEntered(DraggingInfo& info) override
    {
        record(QStringLiteral("entered"), info);
        return answer;
    }
    std::optional<unsigned> draggingUpdated(DraggingInfo& info) override
    {
        record(QStringLiteral("updated"), info);
        return answer;
    }
    void draggingExited(DraggingInfo& info) override { record(QStringLiteral("exited"), info); }
    bool prepareForDragOperation(DraggingInfo& info) override
    {
        record(QStringLiteral("prepare"), info);
        return true;
    }
    bool performDragOperation(DraggingInfo& info) override
    {
        record(QStringLiteral("perform"), info);
        const auto pasteboard = info.draggingPasteboard();
        // Types are tried in the view's registration order, so with several on the pasteboard the
        // earliest registered one decides what is read.
        const QString type = pasteboard->availableTypeFromArray(registeredDraggedTypes());
        // File names are stored as a property list of strings and are joined with commas here;
        // other types are read as plain text.
        dropped = type == FilenamesPboardType ? pasteboard->propertyListForType(type).toStringList().join(',')
                                              : pasteboard->stringForType(type);
        source = info.draggingSource();
        return true;
    }
    void concludeDragOperation(DraggingInfo& info) override { record(QStringLiteral("conclude"), info); }

    unsigned answer = DragOperationGeneric;
    QString dropped;
    Object* source = nullptr;

private:
    void record(const QString& what, const DraggingInfo& info)
    {
        // The location arrives in the base coordinates of the destination's own window, and a null
        // view stands for that base. For near, whose frame starts at x 100, base 150,20 is logged
        // as 50,20.
        const Point p = convertPointFromView(info.draggingLocation(), nullptr);
        *m_log << QStringLiteral("%1 %2 %3,%4 mask %5").arg(m_name, what).arg(p.x).arg(p.y).arg(info.draggingSourceOperationMask());
    }
    QString m_name;
    QStringList* m_log;
};

// A view that starts a drag of its pasteboard when pressed.
class SourceView : public View, public DraggingSource {
public:
    using View::View;
    unsigned draggingSourceOperationMaskForLocal(bool isLocal) override
    {
        // The answer depends on where the pointer is: over this program's windows the mask is Copy
        // 1 plus Generic 4, the 5 seen in the logs, and outside them it is Copy alone, 1.
        return isLocal ? (DragOperationCopy | DragOperationGeneric) : DragOperationCopy;
    }
    void draggedImageBeganAt(const Point& screenPoint) override
    {
        if (log)
            *log << QStringLiteral("source began %1,%2").arg(screenPoint.x).arg(screenPoint.y);
    }
    void draggedImageEndedAt(const Point& screenPoint, unsigned operation) override
    {
        ended = QStringLiteral("%1,%2 %3").arg(screenPoint.x).arg(screenPoint.y).arg(operation);
    }
    void mouseDown(const Event& event) override
    {
        pasteboard = Pasteboard::pasteboardWithName(DragPboard);
        pasteboard->declareTypes({kType}, nullptr);
        pasteboard->setString(QStringLiteral("<events/>"), kType);
        QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        // The call returns only when the drag is over, so result and ended are both set by the
        // time mouseDown returns.
        result = DragSession::dragImage(image, Point(0, 0), Point(3, 4), event, pasteboard, *this, true);
    }
    std::shared_ptr<Pasteboard> pasteboard;
    // Starts at a value no test expects, so a drag that never ran can't pass for one that ended
    // with DragOperationNone.
    unsigned result = 99;
    QString ended;
    // Stays null unless a test sets it, which keeps the "source began" line out of the other
    // tests' expected logs.
    QStringList* log = nullptr;
};

// Two windows side by side on the screen: the source's at x 100, the other at x 400.
struct DragFixture : ::testing::Test {
    // Declared ahead of the windows and views so that it is destroyed after them; near and far
    // keep its address.
    QStringList log;
    std::shared_ptr<Window> first = std::make_shared<Window>(Rect(100, 100, 200, 200));
    std::shared_ptr<Window> second = std::make_shared<Window>(Rect(400, 100, 200, 200));
    std::shared_ptr<SourceView> source = std::make_shared<SourceView>(Rect(0, 0, 100, 200));
    std::shared_ptr<DropView> near = std::make_shared<DropView>("near", Rect(100, 0, 100, 200), &log);
    std::shared_ptr<DropView> far = std::make_shared<DropView>("far", Rect(0, 0, 100, 100), &log);

    void SetUp() override
    {
        first->contentView()->addSubview(source);
        first->contentView()->addSubview(near);
        second->contentView()->addSubview(far);
        near->registerForDraggedTypes({kType});
        // Plain text is registered ahead of kType, an order that matters once a pasteboard offers
        // more than one type.
        far->registerForDraggedTypes({StringPboardType, kType});
        first->orderFront();
        second->orderFront();
    }
    // The handler is static state, and the one set below captures a test's locals by reference, so
    // it must not survive into the next test.
    void TearDown() override { DragSession::setOutsideDragHandler(nullptr); }

    // Mouse events in the first window's base coordinates (the press goes on
    // sending them there, wherever the pointer is).
    void play(const std::vector<std::pair<EventType, Point>>& steps, quint32 flags = 0)
    {
        // All steps are queued before any is dispatched: the press runs the drag inside its own
        // delivery, so the moves and the release must already be waiting. The flags go on every
        // step, the press included.
        for (const auto& [type, point] : steps)
            first->postEvent(Event::mouseEvent(type, point, flags, 0, first->windowNumber(), 1));
        first->dispatchQueuedEvents();
    }
};

} // namespace

TEST_F(DragFixture, ADragCrossesViewsAndWindowsAndDropsWhereThePointerIsReleased)
{
    source->log = &log;
    // First-window base 320,50 is screen 420,150, which is 20,50 in the second window at 400,100.
    // The exit from near carries the new pointer position, 50 - 100 = -50, and the release goes
    // straight to prepare without another update.
    play({{EventType::LeftMouseDown, {10, 10}},
          {EventType::LeftMouseDragged, {150, 20}},   // over near
          {EventType::LeftMouseDragged, {160, 20}},
          {EventType::LeftMouseDragged, {50, 150}},   // over the source: it takes no drags
          {EventType::LeftMouseDragged, {320, 50}},   // over far (screen 420, 150)
          {EventType::LeftMouseUp, {330, 60}}});
    // The source hears of the drag first, with the pointer of the press.
    EXPECT_EQ(log, QStringList({"source began 110,110", "near entered 50,20 mask 5", "near updated 60,20 mask 5",
                                "near exited -50,150 mask 5",
                                "far entered 20,50 mask 5", "far prepare 30,60 mask 5", "far perform 30,60 mask 5",
                                "far conclude 30,60 mask 5"}));
    EXPECT_EQ(far->dropped, QStringLiteral("<events/>"));
    EXPECT_EQ(far->source, source.get());
    EXPECT_EQ(source->result, unsigned(DragOperationGeneric));
    // The end point is in screen coordinates: 330 + 100 and 60 + 100, followed by Generic as 4.
    EXPECT_EQ(source->ended, QStringLiteral("430,160 4"));
    EXPECT_EQ(DragSession::currentDrag(), nullptr);
}

TEST_F(DragFixture, ARefusedDropEndsWithNoneAndTheDestinationHearsItWasLeft)
{
    near->answer = DragOperationNone;
    // The release lands on a view whose last answer was None, so it gets an exit in place of
    // prepare, perform and conclude.
    play({{EventType::LeftMouseDown, {10, 10}}, {EventType::LeftMouseDragged, {150, 20}}, {EventType::LeftMouseUp, {150, 20}}});
    EXPECT_EQ(log, QStringList({"near entered 50,20 mask 5", "near exited 50,20 mask 5"}));
    EXPECT_EQ(source->result, unsigned(DragOperationNone));

    // Option narrows the mask to Copy; the view judges the mask itself.
    log.clear();
    // Generic, 4, isn't in the narrowed mask, 1, yet the drop goes through and Generic is
    // reported: the session doesn't intersect the view's answer with the mask.
    near->answer = DragOperationGeneric;
    play({{EventType::LeftMouseDown, {10, 10}}, {EventType::LeftMouseDragged, {150, 20}}, {EventType::LeftMouseUp, {150, 20}}},
         AlternateKeyMask);
    EXPECT_EQ(log, QStringList({"near entered 50,20 mask 1", "near prepare 50,20 mask 1", "near perform 50,20 mask 1",
                                "near conclude 50,20 mask 1"}));
    EXPECT_EQ(source->result, unsigned(DragOperationGeneric));
}

TEST_F(DragFixture, LeavingDaybrooksWindowsHandsTheDragToQtWithThePasteboardsData)
{
    QStringList offered;
    unsigned outsideMask = 0;
    DragSession::setOutsideDragHandler([&](const std::shared_ptr<Pasteboard>& pasteboard, const QImage& image,
                                           const Point& hotSpot, unsigned mask) {
        // The caller owns the data that makeMimeData returns, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(pasteboard->makeMimeData());
        offered = data->formats();
        // The formats come first in the list, then the first format's bytes, then the image's size
        // and hot spot.
        offered << QString::fromUtf8(data->data(offered.first()));
        offered << QStringLiteral("%1x%2 at %3,%4").arg(image.width()).arg(image.height()).arg(hotSpot.x).arg(hotSpot.y);
        outsideMask = mask;
        return unsigned(DragOperationCopy);
    });
    // Base x -50 is screen x 50, left of both windows. No release is queued, as the handler's
    // return value ends the drag. The hot spot is measured from the image's top left: pressed at
    // 10,8 on an image 10 high placed at 0,0, it is 10,2. Here near's exit repeats its last
    // position inside, 50,20.
    play({{EventType::LeftMouseDown, {10, 8}}, {EventType::LeftMouseDragged, {150, 20}}, {EventType::LeftMouseDragged, {-50, 20}}});
    EXPECT_EQ(offered, QStringList({"application/x-daybrook-xml", "<events/>", "20x10 at 10,2"}));
    // The mask was asked for again as a non-local one, so Generic has gone from it.
    EXPECT_EQ(outsideMask, unsigned(DragOperationCopy));
    EXPECT_EQ(log, QStringList({"near entered 50,20 mask 5", "near exited 50,20 mask 5"}));
    EXPECT_EQ(source->result, unsigned(DragOperationCopy));
}

TEST(DragOperationTest, ModifierKeysNarrowTheSourcesMask)
{
    const unsigned all = DragOperationCopy | DragOperationLink | DragOperationGeneric;
    const struct {
        quint32 flags;
        unsigned mask;
    } cases[] = {
        {0, all},
        {AlternateKeyMask, DragOperationCopy},
        {CommandKeyMask, DragOperationGeneric},
        {ControlKeyMask, DragOperationLink},
        {AlternateKeyMask | CommandKeyMask, DragOperationLink},
        {ShiftKeyMask, all},
    };
    // The keys select operations and the source's mask limits them. Option with Command gives
    // Link, not the union of what each gives alone, and Shift changes nothing.
    for (const auto& c : cases)
        EXPECT_EQ(dragOperationMaskForModifiers(all, c.flags), c.mask) << c.flags;
    // Command selects Generic, which a Copy-only source doesn't offer, so nothing is left.
    EXPECT_EQ(dragOperationMaskForModifiers(DragOperationCopy, CommandKeyMask), unsigned(DragOperationNone));
}

TEST_F(DragFixture, AnotherProgramsDragArrivesAsQtDragEventsOnTheHost)
{
    QWidget* host = second->host();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"))});
    data.setText(QStringLiteral("report"));
    // This adds to the types registered in SetUp. Plain text therefore still comes first, and the
    // drop yields "report" and not the file's path.
    far->registerForDraggedTypes({FilenamesPboardType});
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Qt's positions run down from the top: (30, 160) is base (30, 40) in a 200-point window.
    QDragEnterEvent enter(QPoint(30, 160), possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "a drop never asks the source to take its original away";
    // Alt held during the move cuts the mask from 23 to 1 in mid-drag, with no new entry.
    QDragMoveEvent move(QPoint(35, 160), possible, &data, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(host, &move);
    QDropEvent drop(QPointF(35, 160), possible, &data, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(host, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(log, QStringList({"far entered 30,40 mask 23", "far updated 35,40 mask 1", "far prepare 35,40 mask 1",
                                "far perform 35,40 mask 1", "far conclude 35,40 mask 1"}));
    EXPECT_EQ(far->dropped, QStringLiteral("report")) << "the view's first registered type found";
    // A drag from another program has no source object here.
    EXPECT_EQ(far->source, nullptr);

    // Leaving the window, and a drag the view refuses.
    log.clear();
    QDragEnterEvent again(QPoint(30, 160), possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &again);
    // A leave event carries no position, so the exit repeats the last one known, 30,40.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(host, &leave);
    far->answer = DragOperationNone;
    QDragEnterEvent refused(QPoint(30, 160), possible, &data, Qt::LeftButton, Qt::NoModifier);
    // The view still hears the entry, since its answer is what decides whether the event is
    // accepted.
    QCoreApplication::sendEvent(host, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(log, QStringList({"far entered 30,40 mask 23", "far exited 30,40 mask 23", "far entered 30,40 mask 23"}));
}
