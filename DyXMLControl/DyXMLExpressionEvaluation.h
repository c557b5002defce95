#pragma once

#include "platform/core/Object.h"

class DyXMLExpression;

// One comparison sent to an item (a record or a domain object).
namespace DyXMLExpressionEvaluation {

// The item's value v for the expression's key (a record binds its object
// here) against the expression's object o:
//  - an item without a value passes, whatever the operation;
//  - two calendar dates less than one second apart are the same, else the
//    earlier is ascending;
//  - otherwise texts compare literally and numbers by value; values that
//    cannot be ordered against each other (a text and a date) are only
//    "not the same".
bool evaluateExpression(const platform::Object& item, const DyXMLExpression& expression);

} // namespace DyXMLExpressionEvaluation
