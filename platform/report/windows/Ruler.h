#pragma once

#include <QWidget>

namespace report {

// A millimetre ruler along the top or the left of the designer's page canvas. It is
// told where the page's origin lies in its own coordinates and how many pixels a
// millimetre takes, and draws ticks every millimetre, longer ones every 5 and
// numbered ones every 10.
class Ruler : public QWidget
{
    Q_OBJECT
public:
    explicit Ruler(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setScale(double pixelsPerMm);
    void setOrigin(int originPixels);
    // A marker of the mouse position, or -1 for none.
    void setMarker(int pixels);

    double scale() const { return m_scale; }
    int origin() const { return m_origin; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_scale = 96.0 / 25.4;
    int m_origin = 0;
    int m_marker = -1;
};

} // namespace report
