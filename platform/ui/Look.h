#pragma once

#include <QFont>
#include <QProxyStyle>
#include <QString>

class QApplication;

namespace ui {

// The program's faces resolve to the installed metric-compatible fonts: Arial to
// Liberation Sans, MS Sans Serif and Tahoma to DejaVu Sans (then Liberation Sans).
void installFontSubstitutions();

// A font of the given family and point size, after the substitutions above.
QFont uiFont(const QString &family, int pointSize, bool bold = false);

// A flat look for menus and tool bars: background, icon column and separators in the
// button-face colour, the item under the mouse in a light highlight with a highlight
// border and menu-text colour, marks in the highlight colour, disabled items greyed,
// no gradients.
class FlatStyle : public QProxyStyle
{
    Q_OBJECT
public:
    FlatStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;

    static constexpr int IconColumn = 24;
};

// Installs the font substitutions, the flat style and its palette, and `defaultFont`
// (family and size of the program's windows) on the application.
void applyFlatLook(QApplication &app,
                   const QFont &defaultFont = uiFont(QStringLiteral("Arial"), 8));

} // namespace ui
