#pragma once

#include "drawings/PictureEntryDialog.h"

class TfDBCommand;
class TfDBData;

// Adds an option picture for a material to the option catalog; the picture's fuchsia parts let the
// window show through.
class TfAddWindowOption : public PictureEntryDialog
{
    Q_OBJECT
public:
    TfAddWindowOption(TfDBData &data, TfDBCommand &commands, QWidget *parent = nullptr);
    ~TfAddWindowOption() override;

    void Image1DblClick() { choosePictures(); }
    void Button1Click() { addPictures(); }
    void Button2Click() { reject(); }
};

extern TfAddWindowOption *fAddWindowOption;
