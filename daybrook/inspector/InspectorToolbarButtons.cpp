// The interfaces of the inspector's two-state toolbar buttons: the lock
// and the preview. Each is built for the toolbar delegate, which takes the
// button from contentView.
#include "daybrook/views/ToolbarItemController.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

namespace {

platform::ViewBuilders::Builder toggleButton(const char* title)
{
    return [title](platform::Object& owner) {
        auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
        if (!outlets)
            return false;
        auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, 64, 22), platform::Button::Type::Toggle);
        button->setTitle(platform::StringsTable::localizedString(QString::fromLatin1(title)));
        auto container = std::make_shared<platform::View>(platform::Rect(0, 0, 64, 24));
        container->addSubview(button);
        outlets->setContentView(button);
        outlets->setNibView(container);
        return true;
    };
}

const platform::ViewBuilders::Registration lockButton(QStringLiteral("InspectorLockButton"), toggleButton("Lock"));
const platform::ViewBuilders::Registration previewButton(QStringLiteral("InspectorPreviewButton"), toggleButton("Preview"));

} // namespace
