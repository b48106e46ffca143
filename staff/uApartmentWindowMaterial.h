#pragma once

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfDBData;

namespace ui {
class DBGrid;
}

// The material norms: how much of each material one window of a kind needs in an
// apartment of a planning. The user picks the kind and the planning above and edits
// that pair's norms below; a new contract window copies them.
class TfApartmentWindowMaterial : public QWidget
{
    Q_OBJECT
public:
    explicit TfApartmentWindowMaterial(TfDBData &data, QWidget *parent = nullptr);
    ~TfApartmentWindowMaterial() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QGroupBox *GroupBox2;
    ui::DBGrid *DBGridEh2;
    QGroupBox *GroupBox3;
    ui::DBGrid *DBGridEh3;
    QToolBar *tbAPWGM;
    QToolButton *tbAddAPWGM;
    QToolButton *tbDelAPWGM;

    void tbAddAPWGMClick();
    void tbDelAPWGMClick();

private:
    TfDBData &m_data;
};

extern TfApartmentWindowMaterial *fApartmentWindowMaterial;
