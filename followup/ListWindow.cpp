#include "followup/ListWindow.h"

#include "agreements/uAgreement.h"
#include "data/FollowupData.h"
#include "followup/FollowupHooks.h"
#include "followup/uClientCard.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfFollowupList::TfFollowupList(TfDBData &data, TfAgreement &agreements, TfClientCard &card,
                               db::Dataset &rows, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , DBData(data)
    , Followup(TFollowupData::of(data))
    , Agreements(agreements)
    , Card(card)
    , Rows(rows)
{
    resize(900, 600);
    Strip = new QWidget(this);
    Strip->setObjectName(QStringLiteral("Strip"));
    StripLayout = new QHBoxLayout(Strip);
    StripLayout->setContentsMargins(6, 6, 6, 6);
    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded([this] { ShowInRegister(); }, this); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Strip);
    layout->addWidget(DBGridEh1, 1);
}

QPushButton *TfFollowupList::addButton(const char *name, const QString &caption,
                                       const std::function<void()> &click)
{
    auto *b = new QPushButton(caption, Strip);
    b->setObjectName(QLatin1String(name));
    StripLayout->addWidget(b);
    ui::connectGuarded(b, &QPushButton::clicked, this, [click] { click(); });
    return b;
}

bool TfFollowupList::ShowInRegister()
{
    if (!Rows.isActive() || Rows.isEmpty()) {
        ui::inform(this, windowTitle(), QStringLiteral("Сначала выберите договор в списке."));
        return false;
    }
    const QVariant id = Rows.fieldByName(QStringLiteral("AgreementId")).value();
    const QDate date = Rows.fieldByName(QStringLiteral("AData")).value().toDate();
    if (!date.isValid() || !Agreements.ShowAgreement(id, date)) {
        ui::warn(this, windowTitle(),
                 QStringLiteral("Договор № %1 не удалось показать в реестре: у него нет даты "
                                "или его удалили.")
                     .arg(Rows.fieldByName(QStringLiteral("Number")).value().toString()));
        return false;
    }
    if (FollowupHooks.ShowRegister)
        FollowupHooks.ShowRegister();
    return true;
}

void TfFollowupList::ShowCard()
{
    if (!Rows.isActive() || Rows.isEmpty()) {
        ui::inform(this, windowTitle(), QStringLiteral("Сначала выберите договор в списке."));
        return;
    }
    Card.ShowFor(Rows.fieldByName(QStringLiteral("ClientId")).value());
}
