#pragma once

#include <QIcon>

namespace report {

// Small pictures for the windows' tool bars, drawn in code so the layer carries no
// image files of its own.
enum class IconKind {
    Select,
    Text,
    Picture,
    Line,
    Rectangle,
    Ellipse,
    Barcode,
    QrCode,
    Chart,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignHCenter,
    AlignVCenter,
    SameWidth,
    SameHeight,
    Grid,
    Band,
    Print,
    Find,
    Outline,
    PageSetup,
    ZoomIn,
    ZoomOut,
    Edit,
    Pdf,
    Export
};

QIcon makeIcon(IconKind kind);

} // namespace report
