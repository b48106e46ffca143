#pragma once

#include "drawings/PictureEntryDialog.h"

class TfDBCommand;
class TfDBData;

// Adds a drip-edge picture of one drip-edge kind to the drip-edge catalog.
class TfAddOtliv : public PictureEntryDialog
{
    Q_OBJECT
public:
    TfAddOtliv(TfDBData &data, TfDBCommand &commands, QWidget *parent = nullptr);
    ~TfAddOtliv() override;

    void Image1DblClick() { choosePictures(); }
    void Button1Click() { addPictures(); }
    void Button2Click() { reject(); }
};

extern TfAddOtliv *fAddOtliv;
