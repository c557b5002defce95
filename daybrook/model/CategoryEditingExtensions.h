#pragma once

#include "DyDOMModel/DyXMLNode.h"

#include <QString>

// Making, renaming and moving the file of a calendar tree node, and telling
// whether two nodes stand for the same calendar. Names from outside become
// one safe file name before they name a file; a move never replaces what
// exists at its target; nodes read from another categories document never
// make, move or rename files.
namespace CategoryEditingExtensions {

// Stores the label (already percent-escaped) when it is non-empty and new.
void setCategoryLabel(DyXMLNode& node, const QString& label);
// Renames a calendar's file after the label (percent-escaped), keeping its
// folder and extension.
void setCategoryFileName(DyXMLNode& node, const QString& label);
bool canRenamedToURI(const DyXMLNode& node, const QString& uri);
void renameToURI(DyXMLNode& node, const QString& uri);
// The location the node would get; touches nothing.
QString verifiedPath(const DyXMLNode& node, const QString& location, const QString& name);
// Makes the node's file from the template when needed, records it in "href",
// optionally writes the tree; answers the document path (or the location).
QString verifyName(DyXMLNode& node, const QString& name, const QString& location, bool save);
QString verifyPathAndSave(DyXMLNode& node, bool save);
QString verifyPath(DyXMLNode& node);
// The other node when it stands for the same calendar, else nothing.
DyXMLNodeRef categorySimilar(const DyXMLNode& node, const DyXMLNodeRef& other);

// Copies the application's template of the extension ("calendar": an empty
// package, "ics": an empty iCalendar file) to path; false when there is no
// template or the copy fails. Nothing is replaced.
bool copyTemplateToPath(const QString& extension, const QString& path);

} // namespace CategoryEditingExtensions
