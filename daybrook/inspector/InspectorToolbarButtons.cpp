// The interfaces of the inspector's two-state toolbar buttons: the lock
// and the preview. Each is built for the toolbar delegate, which takes the
// button from contentView.
#include "daybrook/views/ToolbarItemController.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

namespace {

platform::ViewBuilders::Builder toggleButton(const char* title, double width)
{
    return [title, width](platform::Object& owner) {
        auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
        if (!outlets)
            return false;
        auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, width, 22), platform::Button::Type::Toggle);
        button->setTitle(platform::StringsTable::localizedString(QString::fromLatin1(title)));
        auto container = std::make_shared<platform::View>(platform::Rect(0, 0, width, 24));
        container->addSubview(button);
        outlets->setContentView(button);
        outlets->setNibView(container);
        return true;
    };
}

const platform::ViewBuilders::Registration lockButton(QStringLiteral("InspectorLockButton"), toggleButton("Lock", 56));
const platform::ViewBuilders::Registration previewButton(QStringLiteral("InspectorPreviewButton"), toggleButton("Preview", 70));

} // namespace
