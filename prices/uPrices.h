#pragma once

#include <QWidget>

class QPushButton;
class TfDBData;
class PriceData;

namespace ui {
class DBGrid;
class DBEdit;
} // namespace ui

// The prices the firm adds to a window's own: of materials and options (per their unit),
// of a metre of drip edge by kind, of installing a window by kind and planning, and the
// firm's markup on every price.
class TfPrices : public QWidget
{
    Q_OBJECT
public:
    explicit TfPrices(TfDBData &data, QWidget *parent = nullptr);
    ~TfPrices() override;

    ui::DBGrid *DBGridMaterialPrice;
    ui::DBGrid *DBGridOtlivGroupPrice;
    ui::DBGrid *DBGridInstallationPrice;
    ui::DBEdit *EditMarkup;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TfDBData &m_data;
    PriceData &m_prices;
};

extern TfPrices *fPrices;
