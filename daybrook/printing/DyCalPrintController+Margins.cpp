// The print panel's page controls: the four margins in the user's unit, the
// orientation and the size of the printed calendar, and the margins kept
// in the settings between print requests.
#include "daybrook/printing/DyCalPrintController.h"

#include "platform/core/Log.h"
#include "platform/core/NumberFormatter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <array>
#include <cmath>

using platform::PrintInfo;
using platform::Rect;

namespace {

// The size slider's range: a quarter to twice the size.
constexpr float kSmallestScale = 0.25f;
constexpr float kLargestScale = 2.0f;

QString controlText(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// The number a field holds; 0 where it holds none.
float fieldNumber(const platform::TextField* field)
{
    if (!field)
        return 0;
    bool ok = false;
    // The conversion can succeed with an infinite or NaN value, so finiteness is tested as well;
    // neither may reach a margin or the scale.
    const double value = field->objectValue().toDouble(&ok);
    return ok && std::isfinite(value) ? float(value) : 0.0f;
}

// The percent a size field shows for a scale.
QString percentText(float scale) { return QString::number(int(std::ceil(scale * 100.0f))); }

} // namespace

void DyCalPrintController::registerMarginActions()
{
    // Ties an action name to a member function. The names must match those given to the controls
    // in buildMarginControls(), or a control would send an action without a handler. The method
    // pointer is captured by value because it has to outlast this helper.
    const auto action = [this](const char* name, void (DyCalPrintController::*method)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, method](platform::Object* sender) { (this->*method)(sender); });
    };
    action("setMarginAction:", &DyCalPrintController::setMarginAction);
    action("orientationAction:", &DyCalPrintController::orientationAction);
    action("setPrintSize:", &DyCalPrintController::setPrintSize);
    action("sizeFieldAction:", &DyCalPrintController::sizeFieldAction);
}

// ================= The controls (a row each below the preview)

void DyCalPrintController::buildMarginControls(platform::View& content, Outlets& o, DyCalPrintController* controller)
{
    const auto label = [&](const char* title, const Rect& frame) {
        content.addSubview(platform::TextField::labelWithString(controlText(title), frame));
    };
    const auto field = [&](const Rect& frame, const char* action) {
        auto made = std::make_shared<platform::TextField>(frame);
        made->setAction(QString::fromLatin1(action), controller);
        content.addSubview(made);
        return made.get();
    };
    // The rows lie 26 points apart, with fields at y 134, 108 and 82. A label sits two points
    // higher than its field to line up the text.
    label("Top:", Rect(10, 136, 50, 20));
    o.topMarginField = field(Rect(60, 134, 80, 22), "setMarginAction:");
    label("Bottom:", Rect(150, 136, 55, 20));
    o.bottomMarginField = field(Rect(205, 134, 80, 22), "setMarginAction:");
    label("Left:", Rect(10, 110, 50, 20));
    o.leftMarginField = field(Rect(60, 108, 80, 22), "setMarginAction:");
    label("Right:", Rect(150, 110, 55, 20));
    o.rightMarginField = field(Rect(205, 108, 80, 22), "setMarginAction:");

    auto radio = std::make_shared<platform::ButtonCell>();
    radio->setButtonType(platform::ButtonType::Radio);
    // Two rows and one column made from the radio cell above. The height is exact: two cells of 22
    // and a gap of 4 make 48.
    auto orientation = std::make_shared<platform::Matrix>(Rect(300, 108, 140, 48), platform::MatrixMode::Radio, radio, 2, 1);
    orientation->setCellSize({140, 22});
    orientation->setIntercellSpacing({0, 4});
    const std::array<const char*, 2> titles{"Portrait", "Landscape"};
    for (int row = 0; row < 2; ++row) {
        const auto cell = orientation->cellAtRow(row, 0);
        cell->setTitle(controlText(titles[std::size_t(row)]));
        // The tag is the orientation value itself, which lets orientationAction() turn the
        // selected cell straight into an orientation and showPageSettings() find the cell for one.
        cell->setTag(row == 0 ? PrintInfo::PortraitOrientation : PrintInfo::LandscapeOrientation);
    }
    // Cells are found by tag, so this has to come after the loop has set the tags.
    orientation->selectCellWithTag(PrintInfo::PortraitOrientation);
    orientation->setAction(QStringLiteral("orientationAction:"), controller);
    content.addSubview(orientation);
    o.orientationMatrix = orientation.get();

    label("Size:", Rect(10, 84, 50, 20));
    auto slider = std::make_shared<platform::Slider>(Rect(60, 82, 170, 22));
    // A hundred steps a unit make one step 0.01, which is one percent in the size field.
    slider->setStepsPerUnit(100);
    slider->setDoubleRange(kSmallestScale, kLargestScale);
    slider->setDoubleValue(1);
    slider->setAction(QStringLiteral("setPrintSize:"), controller);
    content.addSubview(slider);
    o.sizeSlider = slider.get();
    o.sizeField = field(Rect(235, 82, 50, 22), "sizeFieldAction:");
    o.sizeField->setFormatter(std::make_shared<platform::NumberFormatter>(QStringLiteral("0")));
    o.sizeField->setStringValue(percentText(1));
    label("%", Rect(288, 84, 20, 20));
}

// ================= Margins

float DyCalPrintController::marginUnitFactor()
{
    // Only the exact text "Centimeters" selects centimetres; a missing or different setting means
    // inches. The factor is the number of units in an inch, so with 72 points to the inch a margin
    // of 36 points is 0.5 in or 1.27 cm.
    const QString units = platform::UserDefaults::standard().stringForKey(QStringLiteral("PlatformMeasurementUnits"));
    return units == u"Centimeters" ? 2.54f : 1.0f;
}

void DyCalPrintController::resetFormattersForMarginFields()
{
    // The exact comparison is sound because marginUnitFactor() returns one of two literals. One
    // formatter is shared by the four fields, so they can't show different units.
    auto formatter = std::make_shared<platform::NumberFormatter>(marginUnitFactor() == 1.0f ? QStringLiteral("0.00 in")
                                                                                           : QStringLiteral("0.00 cm"));
    formatter->setLocalizesFormat(true);
    for (platform::TextField* field : {m_outlets.topMarginField, m_outlets.bottomMarginField, m_outlets.leftMarginField,
                                       m_outlets.rightMarginField})
        if (field)
            field->setFormatter(formatter);
    // The numbers are written again because a change of unit changes them too, not only their
    // suffix.
    updateMarginFieldsFromPrintInfo(m_printInfo);
}

// Turns points into the user's unit as points * k / 72; setMarginAction() does the reverse, so the
// two formulas must change together. Fields that don't exist are skipped.
void DyCalPrintController::updateMarginFieldsFromPrintInfo(const PrintInfo& info)
{
    const float k = marginUnitFactor();
    const auto show = [k](platform::TextField* field, double points) {
        if (field)
            field->setObjectValue(double(float(points) * k / 72.0f));
    };
    show(m_outlets.leftMarginField, info.leftMargin());
    show(m_outlets.rightMarginField, info.rightMargin());
    show(m_outlets.topMarginField, info.topMargin());
    show(m_outlets.bottomMarginField, info.bottomMargin());
}

// Brings the controls in line with m_printInfo and m_userScale, which are the source here; the
// method itself changes neither.
void DyCalPrintController::showPageSettings()
{
    updateMarginFieldsFromPrintInfo(m_printInfo);
    if (m_outlets.orientationMatrix)
        m_outlets.orientationMatrix->selectCellWithTag(m_printInfo.orientation());
    if (m_outlets.sizeSlider)
        m_outlets.sizeSlider->setDoubleValue(m_userScale);
    if (m_outlets.sizeField)
        m_outlets.sizeField->setStringValue(percentText(m_userScale));
}

// Serves the four margin fields alike: whichever one sent the action, they are read together,
// because whether a margin fits depends on the others. New margins are tried on a copy, then
// stored, taken over and shown again before the page is updated.
void DyCalPrintController::setMarginAction(platform::Object*)
{
    const float k = marginUnitFactor();
    // A field still showing its margin (to the format's hundredths) keeps
    // that margin exactly, so re-entering what is shown changes nothing and
    // an untouched margin never drifts by the rounding of its text.
    const auto marginOf = [k](const platform::TextField* field, double current) {
        const float entered = fieldNumber(field);
        // Example in centimetres: 50 points are 1.7639 cm, shown as 1.76. Reading 1.76 back would
        // give 49.89 points, but it matches what is shown, so 50 is kept. An entry of 2.00 differs
        // and becomes 56.69 points.
        const float shown = std::round(float(current) * k / 72.0f * 100.0f) / 100.0f;
        return std::abs(entered - shown) < 0.005f ? float(current) : entered * 72.0f / k;
    };
    const float left = marginOf(m_outlets.leftMarginField, m_printInfo.leftMargin());
    const float right = marginOf(m_outlets.rightMarginField, m_printInfo.rightMargin());
    const float top = marginOf(m_outlets.topMarginField, m_printInfo.topMargin());
    const float bottom = marginOf(m_outlets.bottomMarginField, m_printInfo.bottomMargin());
    // Compared as floats because marginOf() returns a kept margin as a float; against the stored
    // double, an untouched margin could look changed. Without a change nothing is stored or
    // redrawn.
    if (left == float(m_printInfo.leftMargin()) && right == float(m_printInfo.rightMargin())
        && top == float(m_printInfo.topMargin()) && bottom == float(m_printInfo.bottomMargin()))
        return;
    // The copy keeps m_printInfo intact when the margins are refused, so the fields can be set
    // back from it.
    PrintInfo info = m_printInfo;
    if (!info.setMargins(left, right, top, bottom)) {
        // Below 0, or no room left to print: the fields show the margins in use again.
        platform::log(QStringLiteral("The margins %1, %2, %3, %4 (points) leave no room to print; the page keeps its margins.")
                          .arg(left).arg(right).arg(top).arg(bottom));
        updateMarginFieldsFromPrintInfo(m_printInfo);
        return;
    }
    // Saved only once the print info has accepted the margins, so a refused entry never replaces
    // the stored ones.
    platform::UserDefaults::standard().setObject(marginsDictionary(info), kPrintMarginsKey);
    takePrintInfo(info);
    // Shows the accepted values in the field format, which also replaces text that was read as 0.
    updateMarginFieldsFromPrintInfo(m_printInfo);
    updateAndFetch(false);
}

void DyCalPrintController::updateMargins(const QVariantMap& margins, PrintInfo& info)
{
    // A dictionary counts only as a complete set of four, the form marginsDictionary() writes.
    // With another size the print info stays as it was.
    if (margins.size() != 4)
        return;
    using Setter = bool (PrintInfo::*)(double);
    // Pairs a settings key with the setter of its side. The sides are applied one by one, so an
    // entry that can't be used does not keep the others from being set.
    const std::array<std::pair<const QString*, Setter>, 4> sides{{{&PrintInfo::LeftMarginKey, &PrintInfo::setLeftMargin},
                                                                   {&PrintInfo::RightMarginKey, &PrintInfo::setRightMargin},
                                                                   {&PrintInfo::TopMarginKey, &PrintInfo::setTopMargin},
                                                                   {&PrintInfo::BottomMarginKey, &PrintInfo::setBottomMargin}}};
    for (const auto& [key, set] : sides) {
        bool ok = false;
        const float margin = margins.value(*key).toFloat(&ok);
        // Stored settings may hold anything: a margin the print info refuses leaves it as it was.
        if (ok && std::isfinite(margin) && margin > 0 && !(info.*set)(margin))
            platform::log(QStringLiteral("The stored margin %1 of %2 leaves no room to print; it is not used.").arg(margin).arg(*key));
    }
}

// The keys are those updateMargins() looks up, and their number is the one it requires. Values are
// rounded to float first, the precision in which they are read back.
QVariantMap DyCalPrintController::marginsDictionary(const PrintInfo& info)
{
    return {{PrintInfo::LeftMarginKey, double(float(info.leftMargin()))},
            {PrintInfo::RightMarginKey, double(float(info.rightMargin()))},
            {PrintInfo::TopMarginKey, double(float(info.topMargin()))},
            {PrintInfo::BottomMarginKey, double(float(info.bottomMargin()))}};
}

// The one way in which margins and orientation changed in the panel reach both the controller and
// its delegate. Without a delegate only the controller takes them.
void DyCalPrintController::takePrintInfo(const PrintInfo& info)
{
    setPrintInfo(info);
    // The page's settings stay with the document.
    if (const auto delegate = delegateObject())
        delegate->setPrintInfo(info);
}

// ================= Orientation

void DyCalPrintController::orientationAction(platform::Object*)
{
    // The tag is checked before the cast below, so only the two known orientations get through; no
    // matrix or no selected cell ends here as well.
    const platform::CellRef cell = m_outlets.orientationMatrix ? m_outlets.orientationMatrix->selectedCell() : nullptr;
    if (!cell || (cell->tag() != PrintInfo::PortraitOrientation && cell->tag() != PrintInfo::LandscapeOrientation))
        return;
    PrintInfo info = m_printInfo;
    info.setOrientation(PrintInfo::Orientation(cell->tag()));
    // Choosing the orientation already in use leaves the copy equal, and the page is not laid out
    // again.
    if (info == m_printInfo)
        return;
    takePrintInfo(info);
    update();
}

// ================= Size

void DyCalPrintController::setPrintSize(platform::Object*)
{
    if (!m_outlets.sizeSlider)
        return;
    // The clamp keeps the scale within the range even if the slider reports a value slightly
    // outside it. An unchanged scale then ends the action before the page is updated.
    const float scale = std::clamp(float(m_outlets.sizeSlider->doubleValue()), kSmallestScale, kLargestScale);
    if (scale == m_userScale)
        return;
    m_userScale = scale;
    if (m_outlets.sizeField)
        m_outlets.sizeField->setStringValue(percentText(scale));
    updateAndFetch(false);
}

void DyCalPrintController::sizeFieldAction(platform::Object*)
{
    if (!m_outlets.sizeField)
        return;
    // The limits come from the slider when there is one, so the field accepts the range the slider
    // can show; the constants serve without it.
    const float lowest = m_outlets.sizeSlider ? float(m_outlets.sizeSlider->minDoubleValue()) : kSmallestScale;
    const float highest = m_outlets.sizeSlider ? float(m_outlets.sizeSlider->maxDoubleValue()) : kLargestScale;
    // Percent becomes a scale: 150 gives 1.5 and 500 is held at 2. Text that is no number reads as
    // 0 and ends at the lowest scale, 0.25 or 25 percent.
    const float scale = std::clamp(fieldNumber(m_outlets.sizeField) * 0.01f, lowest, highest);
    // The field always shows the size in use, also where its text was out of range.
    m_outlets.sizeField->setStringValue(percentText(scale));
    // The test follows the rewriting of the field on purpose: typing 300 while the size is 200
    // percent changes no scale, yet the field must return to 200.
    if (scale == m_userScale)
        return;
    m_userScale = scale;
    // Moves the slider to the typed size, the counterpart of setPrintSize(), which writes the
    // slider's size into the field.
    if (m_outlets.sizeSlider)
        m_outlets.sizeSlider->setDoubleValue(scale);
    updateAndFetch(false);
}
