#include "followup/uFindAgreement.h"

#include "agreements/uAgreement.h"
#include "agreements/ucAgreement.h"
#include "data/FollowupData.h"
#include "data/uDBData.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/MenuToolBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TfFindAgreement::TfFindAgreement(TfDBData &data, TfAgreement &agreements, QWidget *parent)
    : QDialog(parent)
    , DBData(data)
    , Followup(TFollowupData::of(data))
    , Agreements(agreements)
{
    setObjectName(QStringLiteral("fFindAgreement"));
    setWindowTitle(QStringLiteral("Поиск договора"));
    resize(760, 420);

    // The box sits after the menu's buttons, on the bar's own line.
    auto *box = new QWidget(agreements.ToolBar1);
    box->setObjectName(QStringLiteral("FindBox"));
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(8, 10, 4, 10);
    edFindAgreement = new QLineEdit(box);
    edFindAgreement->setObjectName(QStringLiteral("edFindAgreement"));
    edFindAgreement->setPlaceholderText(QStringLiteral("Найти: номер, фамилия, телефон, улица"));
    edFindAgreement->setToolTip(
        QStringLiteral("Часть номера договора, фамилии, имени, отчества, телефона (в любой "
                       "записи), улицы и дома, во всех периодах (Ctrl+F)"));
    edFindAgreement->setClearButtonEnabled(true);
    edFindAgreement->setMinimumWidth(260);
    edFindAgreement->setMaximumWidth(360);
    edFindAgreement->setMaxLength(100);
    boxLayout->addWidget(edFindAgreement);
    agreements.ToolBar1->addWidget(box);
    ui::connectGuarded(edFindAgreement, &QLineEdit::returnPressed, &agreements,
                       [this] { Find(edFindAgreement->text()); });

    FindShortcut = new QShortcut(QKeySequence::Find, &agreements);
    FindShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(FindShortcut, &QShortcut::activated, this, [this] {
        edFindAgreement->setFocus(Qt::ShortcutFocusReason);
        edFindAgreement->selectAll();
    });

    // ---- the list of what was found
    lbFound = new QLabel(this);
    lbFound->setObjectName(QStringLiteral("lbFound"));
    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(Followup.dFindAgreement);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->installEventFilter(this);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    Button1 = new QPushButton(QStringLiteral("Показать"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbFound);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
}

bool TfFindAgreement::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list chooses its row, as a double click does.
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfFindAgreement::Find(const QString &text)
{
    const QString wanted = text.simplified();
    if (wanted.isEmpty())
        return false;
    Followup.FindAgreements(wanted);
    db::Dataset &found = *Followup.qFindAgreement;
    if (found.isEmpty()) {
        ui::inform(&Agreements, QStringLiteral("Поиск договора"),
                   QStringLiteral("Ничего не найдено: «%1».").arg(wanted));
        return false;
    }
    const int count = found.recordCount();
    lbFound->setText(count >= TFollowupData::FindLimit
                         ? QStringLiteral("Найдено больше %1 договоров, показаны последние %1: "
                                          "уточните, что искать.")
                               .arg(TFollowupData::FindLimit)
                         : QStringLiteral("Найдено договоров: %1. Выберите договор и нажмите "
                                          "«Показать».")
                               .arg(count));
    setWindowTitle(QStringLiteral("Поиск договора: «%1»").arg(wanted));
    found.first();
    DBGridEh1->setFocus();
    if (ui::execDialog(*this) != QDialog::Accepted)
        return false;
    return ShowChosen();
}

bool TfFindAgreement::ShowChosen()
{
    db::Dataset &found = *Followup.qFindAgreement;
    if (!found.isActive() || found.isEmpty())
        return false;
    const QVariant id = found.fieldByName(QStringLiteral("AgreementId")).value();
    const QDate date = found.fieldByName(QStringLiteral("AData")).value().toDate();
    if (!date.isValid()) {
        ui::warn(&Agreements, QStringLiteral("Поиск договора"),
                 QStringLiteral("У договора № %1 нет даты: он не входит ни в один период.")
                     .arg(found.fieldByName(QStringLiteral("Number")).value().toString()));
        return false;
    }
    if (!Agreements.ShowAgreement(id, date)) {
        ui::warn(&Agreements, QStringLiteral("Поиск договора"),
                 QStringLiteral("Договор не удалось показать: его, возможно, удалили."));
        return false;
    }
    Agreements.fcAgreement1->DBGridEh1->setFocus();
    return true;
}
