#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QFormLayout;
class QPushButton;
class TfDBData;

// A contract window's or drip edge's drawing shown enlarged in a window of its own, with
// what it is (kind, type, profile, quantity) and its measured values listed beside it, so
// that a clerk can read the numbers a register row shows small.
class TDrawingView : public QDialog
{
    Q_OBJECT
public:
    using Facts = QList<QPair<QString, QString>>; // caption, value

    explicit TDrawingView(QWidget *parent = nullptr);

    // Shows `drawing` enlarged (by whole pixels, as large as the screen allows up to
    // four times) with `facts` beside it.
    void setDrawing(const QString &title, const QImage &drawing, const Facts &facts);

    // What the current contract window and the current drip edge are, as the view lists it.
    static Facts windowFacts(const TfDBData &data);
    static Facts otlivFacts(const TfDBData &data);

    int zoom() const { return m_zoom; }

    QLabel *Image1;
    QFormLayout *Facts1;
    QPushButton *Button1; // "Закрыть"

private:
    int m_zoom = 1;
};
