#include "agreements/uAddClient.h"

#include "agreements/DialogStrip.h"
#include "data/uDBData.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/TabOrder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfAddClient *fAddClient = nullptr;

TfAddClient::TfAddClient(TfDBData &data, QWidget *parent)
    : QDialog(parent)
    , DBData(data)
{
    setObjectName(QStringLiteral("fAddClient"));
    setWindowTitle(QStringLiteral("Новый клиент"));
    setFont(ui::uiFont(QStringLiteral("Arial"), 8));
    MakeFixedDialog(this, 409, 228);

    // Three lines of boxes, each box under its label; a line's boxes stand side by side
    // with their own widths, so no box runs under the next one.
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(8, 8, 8, 4);
    lines->setSpacing(6);
    QHBoxLayout *line = nullptr;
    const auto newLine = [&] {
        line = new QHBoxLayout;
        line->setSpacing(8);
        lines->addLayout(line);
    };
    const auto box = [&](const char *name, const char *field, const QString &label, int width) {
        auto *edit = new ui::DBEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDataSource(DBData.dClient);
        edit->setDataField(QLatin1String(field));
        edit->setFixedWidth(width);
        auto *caption = new QLabel(label, this);
        caption->setBuddy(edit);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(caption);
        column->addWidget(edit);
        column->addStretch(1);
        line->addLayout(column);
        return edit;
    };
    newLine();
    DBEditEh1 = box("DBEditEh1", "FirstName", QStringLiteral("Фамилия"), 121);
    DBEditEh2 = box("DBEditEh2", "SecondName", QStringLiteral("Имя"), 121);
    DBEditEh3 = box("DBEditEh3", "LastName", QStringLiteral("Отчество"), 121);
    line->addStretch(1);
    newLine();
    DBEditEh4 = box("DBEditEh4", "Street", QStringLiteral("Улица"), 169);
    DBEditEh5 = box("DBEditEh5", "Home", QStringLiteral("Дом"), 33);
    DBEditEh6 = box("DBEditEh6", "Apartment", QStringLiteral("Кв."), 33);
    DBEditEh7 = box("DBEditEh7", "Entrance", QStringLiteral("Под."), 33);
    DBEditEh8 = box("DBEditEh8", "FLOOR", QStringLiteral("Эт."), 33);
    line->addStretch(1);
    newLine();
    DBEditEh9 = box("DBEditEh9", "PhoneHome", QStringLiteral("Телефон домашний"), 121);
    DBEditEh10 = box("DBEditEh10", "PhoneMobile", QStringLiteral("Телефон сотовый"), 121);
    line->addStretch(1);
    DBEditEh9->setFixedHeight(57);
    DBEditEh10->setFixedHeight(57);
    DBEditEh9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DBEditEh10->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget *strip = AddDialogStrip(this, &Button1, "Button1", &Button2, "Button2");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lines);
    layout->addStretch(1);
    layout->addWidget(strip);

    ui::setTabChain({DBEditEh1, DBEditEh2, DBEditEh3, DBEditEh4, DBEditEh5, DBEditEh6, DBEditEh7,
                     DBEditEh8, DBEditEh9, DBEditEh10, Button1, Button2});

    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    if (!fAddClient)
        fAddClient = this;
}

TfAddClient::~TfAddClient()
{
    if (fAddClient == this)
        fAddClient = nullptr;
}

void TfAddClient::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done on each showing, so a reopened dialog starts at the surname and not where the focus was
    // left.
    DBEditEh1->setFocus();
}

void TfAddClient::Button1Click()
{
    // A refused post is shown by the caller's guard and leaves the dialog open on the row.
    if (DBData.qClient->isEditing())
        DBData.qClient->post();
    accept();
}

void TfAddClient::Button2Click()
{
    // A row that is no longer being edited has nothing to cancel, and the dialog then simply
    // closes.
    if (DBData.qClient->isEditing())
        DBData.qClient->cancel();
    // Calls the base version by name: this class's own reject() leads back to Button2Click() and
    // would recurse without end.
    QDialog::reject();
}

void TfAddClient::reject()
{
    // Escape is "Отмена": the customer row is not left half-entered.
    ui::guarded([this] { Button2Click(); }, this);
}
