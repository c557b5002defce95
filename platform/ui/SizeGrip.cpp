#include "platform/ui/SizeGrip.h"

#include <QSizeGrip>

namespace platform {

namespace {

// A grip that takes the drags but leaves the drawing to the view behind.
class InvisibleGrip : public QSizeGrip {
public:
    InvisibleGrip() : QSizeGrip(nullptr) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

SizeGrip::SizeGrip(const Rect& frame) : HostedView(new InvisibleGrip, frame) {}

} // namespace platform
