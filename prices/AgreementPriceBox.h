#pragma once

#include "data/PriceData.h"

#include <QGroupBox>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TfDBData;

// The contract's price in its editor: what it comes to by the firm's price lists, how the
// sum typed differs, the discount, "Рассчитать" (agree the price and take it as the sum)
// and "Пересчитать" (price it anew under today's lists, asked first).
class AgreementPriceBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit AgreementPriceBox(TfDBData &data, QWidget *parent = nullptr);

    // Shows the contract's price as it stands.
    void load(const QVariant &agreementId);
    // The sum typed in the editor, to show how far it is from the price.
    void setTypedSum(std::optional<double> sum);

    QLabel *PriceLabel;
    QLabel *DifferenceLabel;
    QLineEdit *DiscountEdit;
    QPushButton *ButtonPrice; // "Рассчитать"
    QPushButton *ButtonReprice; // "Пересчитать"

    void ButtonPriceClick();
    void ButtonRepriceClick();

signals:
    // "Рассчитать" agreed this total: the editor takes it as the contract's sum.
    void priceAgreed(double total);

private:
    void display(const AgreementPrice &price);
    void showDifference();
    void discountEdited();
    bool refusedShown(const AgreementPrice &price);

    TfDBData &m_data;
    QVariant m_agreement;
    AgreementPrice m_price;
    std::optional<double> m_typed;
};
