#pragma once

#include "DyDOMModel/DyXMLNode.h"

#include <QString>

// Writing the calendar tree back.
namespace CategoryNodeExtensions {

// Writes the document that owns the node, atomically, to the file its name
// holds. A failed write is the assertion failure
// "Can't write categories to file %@"; success answers true.
bool saveChanges(const DyXMLNode& node);
// The same without the assertion: false and the reason on failure.
bool writeOwnerDocument(const DyXMLNode& node, QString* error = nullptr);

} // namespace CategoryNodeExtensions
