#pragma once

#include <QIcon>

namespace ui {

// The small buttons at the right of a cell or box.
enum class EditButton { None, Ellipsis, DropDown, Plus };

QIcon editButtonIcon(EditButton kind);

// Navigator and other glyphs of the platform's own widgets, drawn from SVG.
enum class Glyph { First, Prior, Next, Last, Ellipsis, DropDown, Plus };
QIcon glyphIcon(Glyph glyph);

} // namespace ui
