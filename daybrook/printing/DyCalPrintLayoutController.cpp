/*
 * Lets the user edit the page margins in centimetres while the program keeps them in points. The
 * constructor registers the actions and loads the interface by name, which runs buildPrintLayout
 * and hands the views back through setOutlets. setDelegate then fills the fields from the shared
 * print settings. Ending the editing of a margin field leads to setMarginAction, which tries all
 * four values on a copy and either stores them or shows the margins in use again.
 */
#include "daybrook/printing/DyCalPrintLayoutController.h"

#include "daybrook/printing/DyCalPrintController.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormatter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

#include <cmath>

using platform::PrintInfo;
using platform::Rect;

namespace {

QString layoutText(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// The interface: the layout pop-up above the four margin fields in
// centimetres, the preview area beside them (the content's y grows upwards).
bool buildPrintLayout(platform::Object& owner)
{
    auto* controller = dynamic_cast<DyCalPrintLayoutController*>(&owner);
    if (!controller)
        return false;
    auto content = std::make_shared<platform::View>(Rect(0, 0, 360, 170));
    DyCalPrintLayoutController::Outlets o;
    auto layout = std::make_shared<platform::PopUpButton>(Rect(10, 136, 160, 24));
    layout->addItemWithTitle(layoutText("Layout"));
    layout->setAction(QStringLiteral("showLayoutAction:"), controller);
    content->addSubview(layout);
    o.layoutButton = layout.get();
    auto formatter = std::make_shared<platform::NumberFormatter>(QStringLiteral("0.##"));
    formatter->setLocalizesFormat(true);
    // Builds one margin's row; rows are 28 apart and fields 22 high, which leaves 6 between them.
    // The action's name must match the one the constructor registers.
    const auto margin = [&](const char* title, double y) {
        content->addSubview(platform::TextField::labelWithString(layoutText(title), Rect(10, y + 2, 70, 20)));
        auto field = std::make_shared<platform::TextField>(Rect(80, y, 60, 22));
        field->setFormatter(formatter);
        field->setDelegate(controller);
        field->setAction(QStringLiteral("setMarginAction:"), controller);
        content->addSubview(field);
        content->addSubview(platform::TextField::labelWithString(layoutText("cm"), Rect(144, y + 2, 30, 20)));
        return field.get();
    };
    o.topMarginField = margin("Top:", 100);
    o.bottomMarginField = margin("Bottom:", 72);
    o.leftMarginField = margin("Left:", 44);
    o.rightMarginField = margin("Right:", 16);
    auto preview = std::make_shared<platform::View>(Rect(190, 16, 160, 144));
    content->addSubview(preview);
    o.preview = preview.get();
    // The outlets are plain pointers into content, so content goes along and has to be kept as
    // long as they are used.
    controller->setOutlets(o, content);
    return true;
}

const platform::ViewBuilders::Registration printLayoutInterface(DyCalPrintLayoutController::kNibName, buildPrintLayout);

// A field's centimetres; 0 where it holds no number.
float centimetres(const platform::TextField* field)
{
    // A missing field or an infinite value also becomes 0, so an emptied field asks for a margin
    // of 0 and not for its previous one.
    bool ok = false;
    const double value = field ? field->objectValue().toDouble(&ok) : 0;
    return ok && std::isfinite(value) ? float(value) : 0.0f;
}

} // namespace

DyCalPrintLayoutController::DyCalPrintLayoutController()
{
    registerAction(QStringLiteral("showLayoutAction:"), [this](platform::Object* sender) { showLayoutAction(sender); });
    registerAction(QStringLiteral("setMarginAction:"), [this](platform::Object* sender) { setMarginAction(sender); });
    // The builder finds this object by dynamic_cast, which works in this constructor's body but
    // would fail from a base class's constructor.
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *this))
        platform::log(QStringLiteral("can't load nib file %1.nib").arg(kNibName));
}

std::shared_ptr<DyCalPrintLayoutController> DyCalPrintLayoutController::sharedPrintLayoutController()
{
    // Never freed: its Qt widgets must not outlive the application object.
    static const auto* shared = new std::shared_ptr<DyCalPrintLayoutController>(std::make_shared<DyCalPrintLayoutController>());
    return *shared;
}

void DyCalPrintLayoutController::setOutlets(const Outlets& outlets, const std::shared_ptr<platform::View>& contentView)
{
    m_outlets = outlets;
    m_contentView = contentView;
}

// The constructor leaves the fields unfilled, so this has to run before any editing:
// setMarginAction reads all four, and empty ones count as 0.
void DyCalPrintLayoutController::setDelegate(platform::Object* delegate)
{
    m_delegate = delegate;
    showMargins();
}

void DyCalPrintLayoutController::showMargins()
{
    const PrintInfo& info = PrintInfo::sharedPrintInfo();
    // A margin of 72 points shows as 2.54, one of 36 as 1.27.
    const auto show = [](platform::TextField* field, double points) {
        if (field)
            field->setObjectValue(double(float(points) * kCentimetresPerPoint));
    };
    show(m_outlets.leftMarginField, info.leftMargin());
    show(m_outlets.rightMarginField, info.rightMargin());
    show(m_outlets.topMarginField, info.topMargin());
    show(m_outlets.bottomMarginField, info.bottomMargin());
}

void DyCalPrintLayoutController::controlTextDidEndEditing(platform::TextField* control)
{
    // The null test matters because unset outlets are null too and would match a null control.
    if (control && (control == m_outlets.topMarginField || control == m_outlets.bottomMarginField
                    || control == m_outlets.leftMarginField || control == m_outlets.rightMarginField))
        setMarginAction(control);
}

void DyCalPrintLayoutController::setMarginAction(platform::Object*)
{
    // All four fields are read whichever was edited, since setMargins takes the margins together;
    // 2.54 in a field gives about 72 points.
    const float left = centimetres(m_outlets.leftMarginField) * kPointsPerCentimetre;
    const float right = centimetres(m_outlets.rightMarginField) * kPointsPerCentimetre;
    const float top = centimetres(m_outlets.topMarginField) * kPointsPerCentimetre;
    const float bottom = centimetres(m_outlets.bottomMarginField) * kPointsPerCentimetre;
    // Working on a copy leaves the shared settings untouched when the margins are refused.
    PrintInfo info = PrintInfo::sharedPrintInfo();
    if (!info.setMargins(left, right, top, bottom)) {
        platform::log(QStringLiteral("The margins %1, %2, %3, %4 (points) leave no room to print; the page keeps its margins.")
                          .arg(left).arg(right).arg(top).arg(bottom));
        showMargins();
        return;
    }
    platform::UserDefaults::standard().setObject(DyCalPrintController::marginsDictionary(info), kPrintLayoutKey);
    PrintInfo::sharedPrintInfo() = info;
}
