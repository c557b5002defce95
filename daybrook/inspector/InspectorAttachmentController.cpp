/*
 * Registers the page's class and its view builder by name, so the inspector can create both
 * without naming the types. The builder must run first: it stores the table that both event
 * methods then feed. Until a table is stored, those methods do nothing.
 */
#include "daybrook/inspector/InspectorAttachmentController.h"

#include "daybrook/inspector/DyAttachmentTableSupport.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewBuilders.h"

namespace {

constexpr double kAttachmentPageWidth = 400;
constexpr double kAttachmentPageHeight = 220;

const platform::ClassRegistration<InspectorViewController, InspectorAttachmentController> attachmentRegistration(
    QStringLiteral("InspectorAttachmentController"));

// The page's view holds the table's view, which sizes with it.
bool buildAttachmentInterface(platform::Object& owner)
{
    auto* page = dynamic_cast<InspectorAttachmentController*>(&owner);
    if (!page)
        return false;
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, kAttachmentPageWidth, kAttachmentPageHeight));
    view->setAutoresizesSubviews(true);
    page->setContentView(view);
    // The table comes from the registry by class name, so a null result is an expected case, and
    // the builder still returns true because the page itself was built.
    auto table = platform::ClassRegistry<DyAttachmentTableSupport>::shared().create(DyAttachmentTableSupport::kClassName);
    if (!table) {
        platform::log(QStringLiteral("Inspector: the attachment table is not part of this program; the page shows empty"));
        return true;
    }
    if (const auto tableView = table->contentView()) {
        tableView->setFrame(view->bounds());
        tableView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
        view->addSubview(tableView);
    }
    // The page shares ownership of the table controller; adding its view above only places that
    // view.
    page->setAttachmentController(table);
    return true;
}

const platform::ViewBuilders::Registration attachmentInterface(InspectorAttachmentController::kNibName, buildAttachmentInterface);

} // namespace

void InspectorAttachmentController::didSetEvent(const std::shared_ptr<Event>& event)
{
    if (m_attachmentController) {
        // The inspector is set before the event, so the table already has it when the event
        // arrives.
        m_attachmentController->setInspector(delegate());
        m_attachmentController->setEvent(event);
    }
}

void InspectorAttachmentController::willDisplayEvent(const std::shared_ptr<Event>& event)
{
    if (m_attachmentController) {
        m_attachmentController->setInspector(delegate());
        m_attachmentController->setEvent(event);
    }
}
