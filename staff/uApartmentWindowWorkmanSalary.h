#pragma once

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfDBData;

namespace ui {
class DBGrid;
}

// The pay norms: what a workman of a trade earns for one window of a kind in an
// apartment of a planning. Three lists pick the trade, the kind and the planning; the
// fourth holds the pay of that combination.
class TfApartmentWindowWorkmanSalary : public QWidget
{
    Q_OBJECT
public:
    explicit TfApartmentWindowWorkmanSalary(TfDBData &data, QWidget *parent = nullptr);
    ~TfApartmentWindowWorkmanSalary() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QGroupBox *GroupBox4;
    ui::DBGrid *DBGridEh4;
    QGroupBox *GroupBox2;
    ui::DBGrid *DBGridEh2;
    QGroupBox *GroupBox3;
    ui::DBGrid *DBGridEh3;
    QToolBar *tbAPWGWGS;
    QToolButton *tbAddAPWGWGS;
    QToolButton *tbDelAPWGWGS;

    void tbAddAPWGWGSClick();
    void tbDelAPWGWGSClick();

private:
    TfDBData &m_data;
};

extern TfApartmentWindowWorkmanSalary *fApartmentWindowWorkmanSalary;
