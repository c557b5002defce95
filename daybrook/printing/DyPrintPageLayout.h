#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/PrintInfo.h"

// Where the parts of a printed page go: the printable rectangle is divided
// into a title band, a band shared by the legend and the mini calendar, and
// the content (a calendar page or the printed list), and the scale at which
// the print view draws all of it is chosen. The print view is flipped: a
// band taken from the top has the smallest y. Computed in single precision,
// as the page's geometry always has been, so that pages keep their pixels.
struct DyPrintPageLayout {
    using Rect = platform::Rect;
    using Size = platform::Size;

    struct Input {
        Rect printable;         // P: the page bounds of the print info
        Size documentSize;      // D: the calendar page's size for its theme
        float userScale = 1;    // u; 0 or below counts as 1
        bool list = false;      // the list style, else a calendar style
        bool showTitle = false;
        double titleHeight = 0; // the title view's height fitted to its text
        bool legend = false;
        bool miniCalendar = false;
        bool fullSize = false;  // the calendar fills the page (calendar styles)
        bool horizontallyCentered = false;
    };

    // The paper less the margins, at the origin; in landscape the margins
    // are taken crosswise (top and bottom from the width).
    static Rect pageBoundsForPrintInfo(const platform::PrintInfo& info);
    static DyPrintPageLayout layout(const Input& input);

    float scale = 1;         // the print view's scale value
    Size boundsSize;         // the print view's bounds size
    Rect content;            // the calendar page's or the list's frame
    Rect title;              // zero width: no title
    Rect legend;             // zero width: no legend
    Rect miniCalendar;       // zero width: no mini calendar
    Size miniCalendarBounds; // its frame's size, 1.5 times: drawn at two thirds
    double titleBand = 0;    // TB
    double band = 0;         // BB

    // The height of the legend and mini-calendar band, and the room the
    // title band adds to the title view's height.
    static constexpr double BandHeight = 80;
    static constexpr double TitleMargin = 10;
};
