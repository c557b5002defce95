#include "InspectorCategoryFixture.h"

namespace {

// A point of the kind field beside its icon, above the letters of the name.
constexpr int kProbeX = 24;
constexpr int kProbeY = 4;

// Drawn in a run of its own: after the colour panel of the other tests,
// fontconfig's caches of the drawn text show as leaks at exit.
class InspectorCategoryDrawingTest : public InspectorCategoryControllerTest {};

TEST_F(InspectorCategoryDrawingTest, TheKindFieldIsDrawnOnTheCalendarsColour)
{
    const platform::Color blue = platform::Color::fromRGBColor({0x33, 0x66, 0xcc, 255});
    const platform::Color shownBlue = platform::Color::whiteColor().blendedWithFraction(0.85, blue);
    struct Case {
        const char* uid;
        platform::Color behindTheName;
    };
    const Case cases[] = {{"W", shownBlue}, {"G", platform::Color::whiteColor()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        show(node(c.uid));
        const auto& view = m_pane->contentView();
        const QImage image = view->renderToImage(view->bounds(), 1.0, platform::Color::whiteColor());
        uitest::savePNG(image, QStringLiteral("calendar-pane-%1").arg(QString::fromLatin1(c.uid)));
        const platform::Rect kind = m_pane->typeField()->frame();
        // Beside the icon, above the name's letters.
        EXPECT_TRUE(uitest::pixelIs(image, int(kind.origin.x) + kProbeX, int(kind.origin.y) + kProbeY, c.behindTheName, 16));
    }
}

} // namespace
