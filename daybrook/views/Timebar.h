#pragma once

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarOrientation.h"
#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>

namespace platform {
class Image;
class Window;
}

// The hour axis shared by the time grids of one window: how many points an
// hour takes (the hour unit), where the hour rows begin (the layout's
// margins), which hours it shows ("StartHour" to "EndHour") and which are the
// working hours shown without scrolling ("FocusStart" to "FocusEnd"). It
// converts between times and positions along the axis: y in vertical
// orientation (the views using it are flipped), x in horizontal orientation.
// Row r starts r × hourUnit points after the leading margin and holds hour
// startHour + r.
class Timebar : public platform::Object, public CalendarOrientationProtocol {
public:
    // The settings the scale reads, registered when the class is first used.
    static inline const QString TickThicknessKey = QStringLiteral("TickThickness");
    static inline const QString StartHourKey = QStringLiteral("StartHour");
    static inline const QString EndHourKey = QStringLiteral("EndHour");
    static inline const QString FocusStartKey = QStringLiteral("FocusStart");
    static inline const QString FocusEndKey = QStringLiteral("FocusEnd");

    explicit Timebar(std::shared_ptr<CalendarLayout> layout = nullptr);
    QString className() const override { return QStringLiteral("Timebar"); }

    // ---- Class operations: the current settings (a missing one reads 0).
    static void registerDefaults();
    static int defaultStartHour();
    static int defaultEndHour();
    static int defaultFocusStart();
    static int defaultFocusEnd();
    static int defaultTickThickness();
    // The legend's text: the system font of 10 points, black.
    static platform::TextAttributes defaultLegendAttributes();
    // The hour unit of a scale of the frame's size under the layout.
    static int hourUnitForFrameSize(const platform::Size& size, const CalendarLayout* layout);
    // The size a time grid needs inside the frame: the focus hours and one
    // more fill the frame, the other hours scroll.
    static platform::Size contentSizeForFrameSize(const platform::Size& size, const CalendarLayout* layout);
    // The smallest useful time grid: 8 points an hour, room for the legend
    // and for one time text across.
    static platform::Size minSizeForLayout(const CalendarLayout* layout);

    // ---- The layout and orientation; setting either re-reads the margins,
    // the shown hours and the tick length, and snaps to quarters again.
    const std::shared_ptr<CalendarLayout>& calendarLayout() const { return m_layout; }
    void setCalendarLayout(std::shared_ptr<CalendarLayout> layout);
    CalendarOrientation orientation() const override { return m_orientation; }
    void setOrientation(CalendarOrientation orientation) override;

    // ---- Sizes.
    int hourUnitForFrameSize(const platform::Size& size) const;
    // Keeps the hour unit of a frame of that size; answers it.
    int updateUnitsForFrameSize(const platform::Size& size);
    int hourUnit() const { return m_hourUnit; }
    int leftMargin() const { return m_leftMargin; }
    int rightMargin() const { return m_rightMargin; }
    int topMargin() const { return m_topMargin; }
    int bottomMargin() const { return m_bottomMargin; }
    int startHour() const { return m_startHour; }
    int endHour() const { return m_endHour; }
    int legendOffset() const { return m_legendOffset; }
    const platform::TextAttributes& legendAttributes() const { return m_legendAttributes; }
    // Read afresh at every call: the preferences change them while windows are open.
    int focusStart() const { return defaultFocusStart(); }
    int focusEnd() const { return defaultFocusEnd(); }
    int tickThickness() const { return defaultTickThickness(); }
    // The hour rows along the time axis (left and top margin, zero width).
    platform::Rect visibleRect() const;

    // ---- Snapping: 0 every minute, 1 five minutes, 3 hours, anything else
    // quarters.
    int granulationType() const { return m_granulationType; }
    void setGranulationType(int type) { m_granulationType = type; }
    int granulationValue() const;
    float granulationUnit() const;

    // The legend's text of a row: its hour on the given day in the user's
    // short hour format. On a day of a clock change the rows still read
    // 0 to 23 (the hour the clocks skip reads "02").
    QString labelForRow(int row, const platform::CalendarDate& today) const;

    const std::optional<platform::Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<platform::Color>& color) { m_backgroundColor = color; }

    // ---- TimebarCalculation: times are seconds after the start of the
    // first row on the date's day; positions are points along the axis.
    // The time of a point, snapped down to a step of minutes (0: no step).
    double timeIntervalForPoint(const platform::Point& point, int granulation,
                                const platform::CalendarDate& date) const;
    double timeIntervalForPoint(const platform::Point& point, bool align, const platform::CalendarDate& date) const;
    double timeIntervalForPoint(const platform::Point& point, const platform::CalendarDate& date) const;
    double alignedTimeIntervalForPoint(const platform::Point& point, const platform::CalendarDate& date) const;
    double startTimeIntervalForRect(const platform::Rect& rect, const platform::CalendarDate& date) const;
    double endTimeIntervalForRect(const platform::Rect& rect, const platform::CalendarDate& date) const;
    // Where the date's local wall-clock time stands.
    platform::Point positionForDate(const platform::CalendarDate& date) const;
    // The length of the time from start to date (no date: none).
    platform::Point positionForDate(const platform::CalendarDate& date, const platform::CalendarDate& start) const;
    // What an item from start to end covers along the axis; the other
    // coordinate and extent are left 0 for the caller.
    platform::Rect frameForStart(const platform::CalendarDate& start, const platform::CalendarDate& end) const;
    // The point moved back to the start of its snapping step.
    platform::Point positionForPoint(const platform::Point& point) const;
    // The point moved to the nearest step and, vertically, one point below it.
    platform::Point positionForMouseLocation(const platform::Point& point) const;

    // ---- Drawing, into the current drawing of a time grid whose frame is
    // given, the part inside rect: the shaded hours outside the working
    // hours, hour lines, the legend and, for a grid with the keyboard focus
    // (selected), quarter ticks; without the focus a dashed separator
    // between legend and grid. On screen one hour row is drawn once into a
    // cached image per state and stamped once per visible hour; drawCache
    // draws directly (the rendering of that image, and printing).
    void drawRect(const platform::Rect& rect, const platform::Rect& frame, bool selected, bool drawCache,
                  bool isPrinting);
    // Makes the cached row image of the state exist at the size the frame
    // needs: as wide as the frame, one hour and the top margin high. A
    // vertical image is drawn again only when the frame grows wider or the
    // height changes.
    void verifyCacheImageForFrame(const platform::Rect& frame, bool selected);
    // The cached row image of the state (nothing before the first screen drawing).
    const std::shared_ptr<platform::Image>& cacheImage(bool selected) const
    {
        return selected ? m_exactCache : m_fuzzyCache;
    }
    // How often a cached row image was drawn (for tests and logs).
    int cacheRenderCount() const { return m_cacheRenders; }
    // A look at the cached rows: the image with the focus (else the one
    // without) in a window of the scale's own, made once and reused, as
    // high as both images; nothing before the first screen drawing.
    void showCachedImages(platform::Object* sender);
    platform::Window* cachedImagesWindow() const { return m_cacheWindow.get(); }

private:
    // The render callback of a cached row image.
    void drawCacheImage(const platform::Rect& bounds, bool selected);
    // The rows, lines, ticks and (printing) labels drawn without cache.
    void drawDirectly(const platform::Rect& work, const platform::Rect& frame, const platform::Rect& bar, int first,
                      int last, bool selected, bool isPrinting);
    // The cached image stamped on every row, with the labels.
    void stampRows(const platform::Rect& work, const platform::Rect& frame, const platform::Rect& bar, int first,
                   int last, bool selected, const platform::Image& image);
    // The seconds a date is moved by to show it at the local wall-clock time.
    static int zoneShift(const platform::CalendarDate& date);
    // The distance along the axis from the leading margin.
    double axisOffset(const platform::Point& point) const;

    std::shared_ptr<CalendarLayout> m_layout;
    CalendarOrientation m_orientation = VerticalOrientation;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    int m_startHour = 0;
    int m_endHour = 0;
    int m_tickThickness = 0;
    int m_legendOffset = 0;
    int m_hourUnit = 0;
    int m_granulationType = 2;
    platform::TextAttributes m_legendAttributes;
    std::optional<platform::Color> m_backgroundColor;
    std::shared_ptr<platform::Image> m_fuzzyCache;
    std::shared_ptr<platform::Image> m_exactCache;
    int m_cacheRenders = 0;
    std::shared_ptr<platform::Window> m_cacheWindow;
};
