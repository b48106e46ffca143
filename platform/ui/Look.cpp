/*
 * Gives the application a flat, classic grey look on top of Qt's Fusion style. applyFlatLook sets
 * it up in order: font substitutes, style, palette, fonts. FlatStyle then answers Qt's calls for
 * metrics, sizes and drawing, handling menus, tool bars and tool buttons itself and leaving the
 * rest to Fusion. IconColumn ties the menu code together: item height, picture size and the start
 * of the text all derive from it, so sizeFromContents and drawControl must change in step.
 */
#include "platform/ui/Look.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace ui {

void installFontSubstitutions()
{
    // Qt turns to a substitute only when the named family is not installed, and tries a list in
    // its order.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont uiFont(const QString &family, int pointSize, bool bold)
{
    QFont font(family, pointSize);
    font.setBold(bold);
    return font;
}

namespace {

QColor lightHighlight(const QPalette &palette)
{
    // The highlight mixed into the button face: the flat selection fill.
    const QColor h = palette.color(QPalette::Highlight);
    const QColor b = palette.color(QPalette::Button);
    // One part highlight to two parts button face, by channel and rounded down. With the colours
    // set in polish, 0A246A and D4D0C8, red is (10 + 2 * 212) / 3 = 144, green 150 and blue 168.
    return QColor((h.red() + 2 * b.red()) / 3, (h.green() + 2 * b.green()) / 3,
                  (h.blue() + 2 * b.blue()) / 3);
}

} // namespace

FlatStyle::FlatStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void FlatStyle::polish(QPalette &palette)
{
    QProxyStyle::polish(palette);
    // The classic system colours.
    const QColor face(0xD4, 0xD0, 0xC8);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, face.lighter(110));
    palette.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    // setColor without a group writes all groups, Disabled among them, so these greys must come
    // after the plain black ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
}

int FlatStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                           const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        // Leaves room for the one-pixel border that drawPrimitive draws around a menu.
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 0;
    case PM_ToolBarItemSpacing:
        return 0;
    // The cast also gives null for a missing widget, so a call without one gets 16.
    case PM_SmallIconSize:
        // Menus draw their pictures at the image list's own size, in the icon column.
        return qobject_cast<const QMenu *>(widget) ? IconColumn : 16;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize FlatStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // Five pixels leave two above and two below the line that drawControl draws through
            // the middle.
            if (mi->menuItemType == QStyleOptionMenuItem::Separator)
                return QSize(s.width(), 5);
            // An item with a picture is as high as the picture and its frame.
            s.setHeight(qMax(s.height(), mi->icon.isNull() ? IconColumn - 2 : IconColumn + 2));
        }
    }
    return s;
}

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenu:
    case PE_FrameMenu:
        painter->fillRect(option->rect, option->palette.color(QPalette::Button));
        painter->setPen(option->palette.color(QPalette::Mid));
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height, so it is shrunk by one to stay inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_PanelButtonTool:
        // Flat tool buttons: nothing at rest, a light highlight with a border under the
        // mouse, a stronger one while pressed or checked.
        if (option->state & (State_MouseOver | State_Sunken | State_On)) {
            QColor fill = lightHighlight(option->palette);
            if (option->state & (State_Sunken | State_On))
                fill = fill.darker(110);
            painter->fillRect(option->rect.adjusted(0, 0, -1, -1), fill);
            painter->setPen(option->palette.color(QPalette::Highlight));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
        // Returns even when nothing was drawn; falling through to Fusion would put its own button
        // panel there at rest.
        return;
    case PE_PanelToolBar:
        painter->fillRect(option->rect, option->palette.color(QPalette::Button));
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FlatStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element == CE_ToolBar) {
        painter->fillRect(option->rect, option->palette.color(QPalette::Button));
        return;
    }
    if (element != CE_MenuItem) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // An option of another type has no menu item data to read, so Fusion draws it.
    if (!mi) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QPalette &pal = mi->palette;
    const QRect r = mi->rect;
    // Each way out below must call restore(), as the separator branch does before its early
    // return; otherwise pen, brush and font would leak into what is painted next.
    painter->save();
    painter->fillRect(r, pal.color(QPalette::Button));
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = r.center().y();
        painter->setPen(pal.color(QPalette::Mid));
        // The line starts to the right of the icon column, which stays empty beside a separator.
        painter->drawLine(r.left() + IconColumn + 4, y, r.right() - 2, y);
        painter->restore();
        return;
    }
    const bool enabled = mi->state & State_Enabled;
    // A disabled item shows no highlight, even while it is the current one.
    const bool selected = (mi->state & State_Selected) && enabled;
    if (selected) {
        // For an item 100 pixels wide the fill covers pixels 1 to 97 and the outline reaches 98,
        // which leaves one pixel free at each side.
        painter->fillRect(r.adjusted(1, 0, -2, -1), lightHighlight(pal));
        painter->setPen(pal.color(QPalette::Highlight));
        painter->drawRect(r.adjusted(1, 0, -2, -1));
    }
    const QRect iconRect(r.left() + 1, r.top(), IconColumn, r.height());
    const bool checked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
    if (checked) {
        const QRect box = iconRect.adjusted(2, 2, -2, -2);
        painter->fillRect(box, lightHighlight(pal));
        painter->setPen(pal.color(QPalette::Highlight));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        // An item with a picture shows its check by the highlighted box alone; without one, a dot
        // marks an exclusive choice and a tick any other.
        if (mi->icon.isNull()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(pal.color(QPalette::Highlight));
            const QPoint c = box.center();
            if (mi->checkType == QStyleOptionMenuItem::Exclusive)
                painter->drawEllipse(c, 3, 3);
            else
                painter->drawText(box, Qt::AlignCenter, QString(QChar(0x2713)));
        }
    }
    if (!mi->icon.isNull()) {
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        // sizeFromContents makes an item with a picture at least IconColumn + 2 high, so the
        // picture normally gets the full IconColumn; in a lower rectangle it shrinks to fit.
        const int size = qMin(int(IconColumn), r.height() - 2);
        mi->icon.paint(
            painter,
            QStyle::alignedRect(mi->direction, Qt::AlignCenter, QSize(size, size), iconRect),
            Qt::AlignCenter, mode);
    }
    QString text = mi->text;
    QString shortcut;
    // Qt passes the shortcut in the item's text after a tab: "Open\tCtrl+O" splits into "Open" and
    // "Ctrl+O". Without a tab the index is -1 and the shortcut stays empty.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        shortcut = text.mid(tab + 1);
        text = text.left(tab);
    }
    const QColor textColor = enabled ? pal.color(QPalette::ButtonText)
                                     : pal.color(QPalette::Disabled, QPalette::ButtonText);
    painter->setPen(textColor);
    painter->setFont(mi->font);
    // Name and shortcut share this rectangle, one at each end. The 16 pixels kept free at the
    // right hold the submenu arrow, which spans 10 to 6 pixels from the edge.
    const QRect textRect = r.adjusted(IconColumn + 8, 0, -16, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
    if (!shortcut.isEmpty())
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, shortcut);
    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int x = r.right() - 8;
        const int y = r.center().y();
        const QPoint tri[3] = {QPoint(x - 2, y - 4), QPoint(x + 2, y), QPoint(x - 2, y + 4)};
        painter->setBrush(textColor);
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(tri, 3);
    }
    painter->restore();
}

void applyFlatLook(QApplication &app, const QFont &defaultFont)
{
    // Substitutes are registered before the fonts below are set, so that their families can
    // already be resolved through them.
    installFontSubstitutions();
    auto *style = new FlatStyle;
    // The application takes ownership of the style, so the pointer stays good for the calls below.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QPalette palette = QApplication::palette();
    // Starts from Fusion's standard palette and lays the classic colours over it. Those are fixed
    // values, so a further polish of the same palette leaves them as they are.
    style->polish(palette);
    QApplication::setPalette(palette);
    app.setFont(defaultFont);
    // Applies to QMenu and classes derived from it, which keep this font whatever defaultFont is.
    QApplication::setFont(uiFont(QStringLiteral("Tahoma"), 8), "QMenu");
}

} // namespace ui
