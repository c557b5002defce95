#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace platform {

// The first count decimal numbers written in text ("20 392 686 606",
// "{{1.5, -2}, {3e2, 4}}"), in their order; those missing are 0.
std::vector<double> numbersInText(const QString& text, std::size_t count);

} // namespace platform
