/*
 * Defines the virtual destructor out of line, giving the vtable one home.
 */
#include "DyXMLControl/DyXMLUserObject.h"

DyXMLUserObject::~DyXMLUserObject() = default;
