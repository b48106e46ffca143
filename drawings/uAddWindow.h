#pragma once

#include "drawings/PictureEntryDialog.h"

class TfDBCommand;
class TfDBData;

// Adds pictures of one window kind to the window catalog, one row per chosen file.
class TfAddWindow : public PictureEntryDialog
{
    Q_OBJECT
public:
    TfAddWindow(TfDBData &data, TfDBCommand &commands, QWidget *parent = nullptr);
    ~TfAddWindow() override;

    void Image1Click() { choosePictures(); }
    void Button1Click() { addPictures(); }
    void Button2Click() { reject(); }
};

extern TfAddWindow *fAddWindow;
