#pragma once

#include <platform/core/AttributedString.h>
#include <platform/ui/View.h>

namespace AddressBookPlugIn {

// The large-type window's content: a black plate at 80 % with corners
// rounded by 20, and the text centred across it with a drop shadow. A
// click closes the window.
class DyScreenInfoView : public platform::View {
public:
    DyScreenInfoView(const platform::Rect& frame, const platform::AttributedString& text);
    QString className() const override { return QStringLiteral("DyScreenInfoView"); }

    void drawRect(const platform::Rect& rect) override;
    void mouseDown(const platform::Event& event) override;

private:
    platform::AttributedString m_infoString;
};

} // namespace AddressBookPlugIn
