#pragma once

#include "data/uDBData.h"

#include <QDialog>
#include <QLabel>

class TfDBCommand;

// The picture of a contract window shown at its own size; one mouse press on it says where
// an extra option goes. The dataset module's option placement shows it for every option of
// a posted material (qAgreementWindowMaterialAfterPost).
class TfWindowImage : public QDialog, public TOptionPlacer
{
    Q_OBJECT
public:
    TfWindowImage(TfDBData &data, TfDBCommand &command, QWidget *parent = nullptr);
    ~TfWindowImage() override;

    QLabel *Image1;

    qint32 ClickX = 0; // the last press, in picture pixels from the left edge; 0 when none
    qint32 ClickY = 0; // from the top edge
    bool Clicked = false; // a press was recorded

    // A press of any button over the picture: recorded, and the dialog closes.
    void Image1MouseDown(const QPoint &position);

    // TOptionPlacer
    void SetPicture(const Bitmap &picture) override;
    std::optional<QPoint> ChoosePoint() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfDBData &m_data;
};

extern TfWindowImage *fWindowImage;
