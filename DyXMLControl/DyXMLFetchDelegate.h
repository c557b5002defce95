#pragma once

#include "platform/core/Object.h"

#include <optional>

// Asked by a fetch specification whether an element is to be considered at
// all, before its item test. Also answered by elements that implement it.
class DyXMLFetchDelegate {
public:
    virtual ~DyXMLFetchDelegate();
    // true: go on with the element; false: reject it; nothing: not answered.
    virtual std::optional<bool> willQualifyElement(const platform::ObjectRef& element) { return std::nullopt; }
};
