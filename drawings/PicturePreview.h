#pragma once

#include "drawings/ImageTools/Bitmap.h"

#include <QFrame>

// The picture box of the picture dialogs: the picture centred at its own size, so that a
// larger one shows only its middle. A click or a double click asks for a file.
class PicturePreview : public QFrame
{
    Q_OBJECT
public:
    explicit PicturePreview(QWidget *parent = nullptr);

    void setPicture(Bitmap picture);
    const Bitmap &picture() const { return m_picture; }

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Bitmap m_picture;
};
