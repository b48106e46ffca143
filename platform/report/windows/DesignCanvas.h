#pragma once

#include "platform/report/windows/DesignDocument.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class QRubberBand;
class QScrollArea;

namespace report {

class Ruler;

// The page as it is designed: the paper to scale, the bands stacked in their order as
// titled strips, and their objects. Objects are inserted by clicking or dragging on a
// band with an insert tool, picked singly (Ctrl or Shift adds) or by a rubber band,
// moved and resized by mouse or keys, and a band is resized by dragging its lower edge.
// Every change goes to the document as one undoable step when the mouse is released.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    enum class Tool { Select, Text, Picture, Line, Rectangle, Ellipse, Barcode, QrCode, Chart };

    explicit DesignCanvas(DesignDocument *document, QWidget *parent = nullptr);

    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double pixelsPerMm() const;

    // Geometry in widget pixels, for the rulers and for driving the canvas by mouse.
    QRectF bandTitleRect(const QString &band) const;
    QRectF bandBodyRect(const QString &band) const;
    QRectF objectRect(const QString &object) const;
    QPointF toWidget(const QString &band, QPointF mm) const;
    // The band whose body is under a widget point, and the point in its millimetres.
    QString bandAt(QPointF pos, QPointF *mm = nullptr) const;
    QRectF pageRect() const { return m_pageRect; }
    // The left edge of the bands (the page's left margin) in widget pixels.
    double contentLeft() const;

    QSize sizeHint() const override;
    // What an empty page shows.
    static QString emptyPageHint();

signals:
    void toolFinished();
    void mouseMoved(QPointF widgetPos);
    void editTextRequested(const QString &object);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct BandBox
    {
        QString name;
        QRectF title;
        QRectF body;
    };
    enum class Drag { None, Move, Resize, BandHeight, Rubber, Insert };

    void relayout();
    const BandBox *box(const QString &band) const;
    QString objectAt(QPointF pos) const;
    std::optional<int> handleAt(QPointF pos, QString *object) const;
    QString bandEdgeAt(QPointF pos) const;
    QRectF resizedRect(QPointF pos) const;
    QPointF snappedMoveDelta(QPointF pos) const;
    void finishMove(QPointF pos);
    void updateCursor(QPointF pos);
    static std::vector<QRectF> handleRects(const QRectF &r);

    DesignDocument *m_doc;
    Tool m_tool = Tool::Select;
    double m_zoom = 1.0;
    QRectF m_pageRect;
    std::vector<BandBox> m_boxes;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QPointF m_currentPos;
    QString m_dragObject; // Resize: the object; BandHeight and Insert: the band
    int m_handle = -1;
    QPointer<QRubberBand> m_rubber;
};

// The canvas in a scrolled area with a ruler above and one to the left that follow the
// scrolling, the zoom and the mouse.
class CanvasArea : public QWidget
{
    Q_OBJECT
public:
    CanvasArea(DesignDocument *document, QWidget *parent = nullptr);
    ~CanvasArea() override;

    DesignCanvas *canvas() const { return m_canvas; }
    QScrollArea *scrollArea() const { return m_scroll; }
    Ruler *horizontalRuler() const { return m_hRuler; }
    Ruler *verticalRuler() const { return m_vRuler; }

    void updateRulers();

private:
    DesignDocument *m_doc;
    DesignCanvas *m_canvas;
    QScrollArea *m_scroll;
    Ruler *m_hRuler;
    Ruler *m_vRuler;
};

} // namespace report
