#include "prices/AgreementPriceBox.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Values.h"
#include "prices/PriceTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
const QString Title = QStringLiteral("Расчет договора");
}

AgreementPriceBox::AgreementPriceBox(TfDBData &data, QWidget *parent)
    : QGroupBox(Title, parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("AgreementPrice"));
    PriceLabel = new QLabel(this);
    PriceLabel->setObjectName(QStringLiteral("PriceLabel"));
    QFont bold = PriceLabel->font();
    bold.setBold(true);
    PriceLabel->setFont(bold);
    DifferenceLabel = new QLabel(this);
    DifferenceLabel->setObjectName(QStringLiteral("DifferenceLabel"));
    DifferenceLabel->setWordWrap(true);
    DiscountEdit = new QLineEdit(this);
    DiscountEdit->setObjectName(QStringLiteral("DiscountEdit"));
    DiscountEdit->setFixedWidth(50);
    DiscountEdit->setToolTip(QStringLiteral("Скидка договора в процентах от расчета"));
    ButtonPrice = new QPushButton(QStringLiteral("Рассчитать"), this);
    ButtonPrice->setObjectName(QStringLiteral("ButtonPrice"));
    ButtonPrice->setToolTip(QStringLiteral("Согласовать цены окон и поставить расчет в сумму"));
    ButtonReprice = new QPushButton(QStringLiteral("Пересчитать"), this);
    ButtonReprice->setObjectName(QStringLiteral("ButtonReprice"));
    ButtonReprice->setToolTip(QStringLiteral("Посчитать все окна заново по сегодняшним "
                                             "прайс-листам и ценам"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(PriceLabel, 0, 0, 1, 3);
    grid->addWidget(DifferenceLabel, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Скидка, %"), this), 2, 0);
    grid->addWidget(DiscountEdit, 2, 1, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonPrice);
    buttons->addWidget(ButtonReprice);
    grid->addLayout(buttons, 3, 0, 1, 3);

    ui::connectGuarded(ButtonPrice, &QPushButton::clicked, this, [this] { ButtonPriceClick(); });
    ui::connectGuarded(ButtonReprice, &QPushButton::clicked, this,
                       [this] { ButtonRepriceClick(); });
    ui::connectGuarded(DiscountEdit, &QLineEdit::editingFinished, this,
                       [this] { discountEdited(); });
}

void AgreementPriceBox::load(const QVariant &agreementId)
{
    m_agreement = agreementId;
    if (agreementId.isNull()) {
        display(AgreementPrice {});
        return;
    }
    display(PriceData::of(m_data).ReadAgreementPrice(agreementId));
}

void AgreementPriceBox::setTypedSum(std::optional<double> sum)
{
    m_typed = sum;
    showDifference();
}

void AgreementPriceBox::display(const AgreementPrice &price)
{
    m_price = price;
    const bool valid = price.valid && price.windows > 0;
    if (!valid) {
        PriceLabel->setText(QStringLiteral("Расчет: окон нет"));
    } else {
        QString text = QStringLiteral("Расчет: %1").arg(moneyText(price.total));
        if (price.discountSum > 0)
            text += QStringLiteral(" (скидка %1)").arg(moneyText(price.discountSum));
        if (price.agreedWindows == price.windows)
            text += QStringLiteral(", согласован");
        else if (price.agreedWindows > 0)
            text += QStringLiteral(", согласовано окон: %1 из %2")
                        .arg(price.agreedWindows)
                        .arg(price.windows);
        PriceLabel->setText(text);
    }
    DiscountEdit->setText(price.discount > 0 ? ui::displayText(price.discount, db::FieldType::Float)
                                             : QString());
    DiscountEdit->setEnabled(price.valid);
    ButtonPrice->setEnabled(valid);
    ButtonReprice->setEnabled(valid && price.agreedWindows > 0);
    showDifference();
}

void AgreementPriceBox::showDifference()
{
    QPalette palette = DifferenceLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    QString text;
    if (m_price.valid && m_price.problems > 0) {
        palette.setColor(QPalette::WindowText, QColor(180, 0, 0));
        text = QStringLiteral("Не всё посчитано: %1").arg(m_price.firstProblem);
    } else if (m_price.valid && m_price.windows > 0 && m_typed) {
        const double difference = std::round((*m_typed - m_price.total) * 100) / 100;
        if (difference == 0)
            text = QStringLiteral("Сумма равна расчету");
        else
            text = QStringLiteral("Сумма %1 расчета на %2")
                       .arg(difference > 0 ? QStringLiteral("больше") : QStringLiteral("меньше"),
                            moneyText(std::abs(difference)));
    }
    DifferenceLabel->setPalette(palette);
    DifferenceLabel->setText(text);
}

bool AgreementPriceBox::refusedShown(const AgreementPrice &price)
{
    if (price.refused.empty())
        return false;
    QStringList why;
    for (const PriceLine &l : price.refused)
        if (!why.contains(l.problem))
            why << l.problem;
    ui::warn(this, Title,
             QStringLiteral("Договор не рассчитан, цены не изменились:\n\n%1").arg(why.join(u'\n')));
    return true;
}

void AgreementPriceBox::ButtonPriceClick()
{
    if (m_agreement.isNull())
        return;
    const AgreementPrice price = PriceData::of(m_data).PriceAgreement(m_agreement, false);
    display(price);
    if (refusedShown(price))
        return;
    emit priceAgreed(price.total);
}

void AgreementPriceBox::ButtonRepriceClick()
{
    if (m_agreement.isNull())
        return;
    if (ui::ask(this, Title,
                QStringLiteral("Пересчитать договор по сегодняшним прайс-листам и ценам?\n\n"
                               "Согласованные цены окон заменятся новыми; сумма договора "
                               "останется, пока не нажата «Рассчитать»."))
        != QMessageBox::Yes)
        return;
    const AgreementPrice price = PriceData::of(m_data).PriceAgreement(m_agreement, true);
    display(price);
    refusedShown(price);
}

void AgreementPriceBox::discountEdited()
{
    if (m_agreement.isNull() || !DiscountEdit->isModified())
        return;
    DiscountEdit->setModified(false);
    const QString text = DiscountEdit->text().trimmed();
    QVariant percent;
    if (!text.isEmpty()) {
        percent = ui::parseInput(text, db::FieldType::Float);
        if (percent.typeId() != QMetaType::Double || percent.toDouble() < 0
            || percent.toDouble() > 100) {
            ui::warn(this, Title,
                     QStringLiteral("Скидка «%1» — не число от 0 до 100").arg(text));
            display(m_price);
            return;
        }
    }
    PriceData::of(m_data).SetDiscount(m_agreement, percent);
    load(m_agreement);
}
