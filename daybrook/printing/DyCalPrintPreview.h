#pragma once

#include "platform/ui/PrintInfo.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ViewPageImage;
}
class DyCalPrintView;

// The print preview: a white sheet of the paper with a drop shadow on a
// grey ground, the template beneath and the print view's page in the
// printable area, and light-grey marks where the margins run, stopping 3
// points short of the area's corners. The page is the print view drawn as
// on paper, by the drawing that makes its PDF, straight into an image at
// the preview's pixels: writing the PDF and rendering it back showed the
// same page at many times the cost. Not flipped. Main thread only.
class DyCalPrintPreview : public platform::View {
public:
    using Rect = platform::Rect;
    using Size = platform::Size;

    explicit DyCalPrintPreview(const Rect& frame = Rect());
    ~DyCalPrintPreview() override;

    QString className() const override { return QStringLiteral("DyCalPrintPreview"); }

    void setPrintInfo(const platform::PrintInfo& info) { m_printInfo = info; }
    const platform::PrintInfo& printInfo() const { return m_printInfo; }
    // Keeps the print view and makes its page's image anew.
    void setPreview(const std::shared_ptr<DyCalPrintView>& view);
    const std::shared_ptr<DyCalPrintView>& preview() const { return m_preview; }
    // The view's bounds as a page; nothing without a view or for empty bounds.
    static std::shared_ptr<platform::ViewPageImage> imageRepForView(const std::shared_ptr<DyCalPrintView>& view);
    const std::shared_ptr<platform::ViewPageImage>& imageRep() const { return m_imageRep; }

    // The paper less the margins, at the origin.
    Rect pageBounds() const;
    // The sheet and its printable area in the view's coordinates.
    Rect sheetRect() const;
    Rect printableRect() const;

    // Scales the preview's own drawing by z about its frame.
    void setZoom(double z);
    // The shadow of the sheet (on: offset (-1, -2), blur 4, black at 0.3).
    static void setDrawDropShadow(bool flag);

    void mouseDown(const platform::Event& event) override;
    // Grey only without an image or while the view is under 10 points high.
    void drawRect(const Rect& rect) override;

    // The ground left around the fitted sheet.
    static constexpr double Ground = 10;
    // How far short of the printable area's corners the marks stop.
    static constexpr double MarkGap = 3;

private:
    // Paper points per view point.
    double paperScale() const;

    platform::PrintInfo m_printInfo;
    std::shared_ptr<DyCalPrintView> m_preview;
    std::shared_ptr<platform::ViewPageImage> m_imageRep;
};
