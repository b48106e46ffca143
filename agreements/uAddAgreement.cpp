#include "agreements/uAddAgreement.h"

#include "agreements/DialogStrip.h"
#include "agreements/uAddClient.h"
#include "data/PriceData.h"
#include "data/uDBData.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Values.h"
#include "prices/AgreementPriceBox.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

// Points to the first dialog constructed while it was null, and goes back to null when that dialog
// is destroyed.
TfAddAgreement *fAddAgreement = nullptr;

namespace {

// The amount a number box holds: nothing when it is empty, or when its text is no number
// (then `ok` is false).
std::optional<double> amountOf(const QString &text, bool &ok)
{
    // Three results are possible: blank text gives no amount with `ok` true, "abc" gives no amount
    // with `ok` false, and "1500" gives 1500 with `ok` true. Callers must test `ok` before they
    // take a missing amount for an empty box.
    ok = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QVariant v = ui::parseInput(text, db::FieldType::Float);
    // A text without a single digit is refused even if the parser returns a double for it.
    const bool digits = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (v.typeId() != QMetaType::Double || !digits) {
        ok = false;
        return std::nullopt;
    }
    return v.toDouble();
}

QString notANumber(const QString &what, const QString &text)
{
    // The example goes through displayText(), so the message shows a fraction written just as the
    // program displays amounts.
    const QString example = ui::displayText(7500.5, db::FieldType::Float);
    return QStringLiteral("%1: «%2» — не число. Введите число, например 15000 или %3.")
        .arg(what, text, example);
}

} // namespace

TfAddAgreement::TfAddAgreement(TfDBData &data, QWidget *parent)
    : QDialog(parent)
    , DBData(data)
{
    setObjectName(QStringLiteral("fAddAgreement"));
    setWindowTitle(QStringLiteral("Добавить договор"));
    setFont(ui::uiFont(QStringLiteral("Arial"), 8));
    // Room for one more row than the dialog was drawn with: the advertising channel.
    MakeFixedDialog(this, 273, 284);

    DBEditEh1 = new ui::DBEdit(this);
    DBEditEh1->setObjectName(QStringLiteral("DBEditEh1"));
    DBEditEh1->setDataSource(DBData.dAgreement);
    DBEditEh1->setDataField(QStringLiteral("Number"));
    DBEditEh1->setFixedWidth(121);

    DBDateTimeEditEh1 = new ui::DBDateEdit(this);
    DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
    DBDateTimeEditEh1->setDataSource(DBData.dAgreement);
    DBDateTimeEditEh1->setDataField(QStringLiteral("AData"));

    const auto lookup = [this](const char *name, const char *field, db::DataSource *list,
                               const char *key, const char *shown) {
        auto *box = new ui::DBLookupCombo(this);
        box->setObjectName(QLatin1String(name));
        box->setDataSource(DBData.dAgreement);
        box->setDataField(QLatin1String(field));
        box->setListSource(list);
        box->setKeyField(QLatin1String(key));
        box->setListField(QLatin1String(shown));
        return box;
    };
    DBLookupComboboxEh3
        = lookup("DBLookupComboboxEh3", "ClientId", DBData.dClient, "ClientId", "FirstName");
    DBLookupComboboxEh3->setDropDownFields({"FirstName", "SecondName", "LastName", "Street", "Home",
                                            "Apartment", "Entrance", "FLOOR"});
    DBLookupComboboxEh3->setShowTitles(true);
    DBLookupComboboxEh3->setDropDownRows(10);
    DBLookupComboboxEh3->setSizable(true);
    DBLookupComboboxEh3->setFixedWidth(257);
    DBLookupComboboxEh3->addEditButton(ui::EditButton::Plus,
                                       [this] { DBLookupComboboxEh3EditButtons0Click(); });
    DBLookupComboboxEh1
        = lookup("DBLookupComboboxEh1", "OfficeId", DBData.dOffice, "OfficeId", "name");
    DBLookupComboboxEh2 = lookup("DBLookupComboboxEh2", "ApartmentPlanningId",
                                 DBData.dApartmentPlanning, "ApartmentPlanningId", "name");

    cbAdvertChannel = lookup("cbAdvertChannel", "AdvertChannelId", DBData.dAdvertChannel,
                             "AdvertChannelId", "name");
    cbAdvertChannel->setFixedWidth(257);

    DBEditEh2 = new ui::DBEdit(this);
    DBEditEh2->setObjectName(QStringLiteral("DBEditEh2"));
    DBEditEh2->setDataSource(DBData.dAgreement);
    DBEditEh2->setDataField(QStringLiteral("summa"));
    vPayment = new QLineEdit(QStringLiteral("0"), this);
    vPayment->setObjectName(QStringLiteral("vPayment"));
    DBEditEh2->installEventFilter(this);
    vPayment->installEventFilter(this);
    connect(DBEditEh2, &QLineEdit::textChanged, this, [this] { DBEditEh2Change(); });

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("#Договора")), 0, 0);
    grid->addWidget(label(QStringLiteral("Дата")), 0, 1);
    grid->addWidget(DBEditEh1, 1, 0, Qt::AlignLeft);
    grid->addWidget(DBDateTimeEditEh1, 1, 1);
    grid->addWidget(label(QStringLiteral("Клиент")), 2, 0, 1, 2);
    grid->addWidget(DBLookupComboboxEh3, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Офис")), 4, 0);
    grid->addWidget(label(QStringLiteral("Планировка")), 4, 1);
    grid->addWidget(DBLookupComboboxEh1, 5, 0);
    grid->addWidget(DBLookupComboboxEh2, 5, 1);
    grid->addWidget(label(QStringLiteral("Сумма")), 6, 0);
    grid->addWidget(label(QStringLiteral("Платеж")), 6, 1);
    grid->addWidget(DBEditEh2, 7, 0);
    grid->addWidget(vPayment, 7, 1);
    grid->addWidget(label(QStringLiteral("Откуда узнал о нас (канал рекламы)")), 8, 0, 1, 2);
    grid->addWidget(cbAdvertChannel, 9, 0, 1, 2, Qt::AlignLeft);

    PriceBox = new AgreementPriceBox(DBData, this);
    PriceBox->hide();
    connect(PriceBox, &AgreementPriceBox::priceAgreed, this, [this](double total) {
        // The agreed price becomes the sum, as if typed; "Далее" stores it.
        db::Dataset &contracts = *DBData.qAgreement;
        if (!contracts.isEditing())
            contracts.edit();
        contracts.fieldByName(QStringLiteral("summa")).setValue(total);
        DBEditEh2->setText(ui::displayText(total, db::FieldType::Float));
    });
    connect(DBEditEh2, &QLineEdit::textChanged, this, [this] {
        bool ok = false;
        const std::optional<double> sum = amountOf(DBEditEh2->text(), ok);
        PriceBox->setTypedSum(ok ? sum : std::nullopt);
    });

    QWidget *strip = AddDialogStrip(this, &Button1, "Button1", &Button2, "Button2");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(PriceBox);
    layout->addWidget(strip);

    ui::setTabChain({DBLookupComboboxEh1, DBLookupComboboxEh2, DBLookupComboboxEh3, Button1,
                     Button2, DBEditEh1, DBDateTimeEditEh1, DBEditEh2, vPayment,
                     cbAdvertChannel});

    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    if (!fAddAgreement)
        fAddAgreement = this;
}

TfAddAgreement::~TfAddAgreement()
{
    // Another instance may be the registered one; destroying this dialog must not clear that
    // pointer.
    if (fAddAgreement == this)
        fAddAgreement = nullptr;
}

void TfAddAgreement::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfAddAgreement::FormShow()
{
    vPayment->setEnabled(!EditMode);
    if (!EditMode)
        vPayment->setText(QStringLiteral("0"));
    showPrice();
    DBEditEh1->setFocus();
}

void TfAddAgreement::showPrice()
{
    // A contract being edited shows its price once the firm prices by lists; a new one has
    // no windows yet, and a firm without lists sees the dialog as it always was.
    const db::Dataset &contracts = *DBData.qAgreement;
    bool priced = EditMode && contracts.isActive() && !contracts.isEmpty();
    if (priced)
        ui::guarded([&] { priced = PriceData::of(DBData).HasPriceLists(); }, this);
    if (priced)
        ui::guarded(
            [&] {
                PriceBox->load(contracts.fieldByName(QStringLiteral("AgreementId")).value());
                bool ok = false;
                const std::optional<double> sum = amountOf(DBEditEh2->text(), ok);
                PriceBox->setTypedSum(ok ? sum : std::nullopt);
            },
            this);
    PriceBox->setVisible(priced);
    setFixedSize(273, priced ? 244 + PriceBox->sizeHint().height() : 244);
}

void TfAddAgreement::FormClose()
{
    EditMode = false;
}

void TfAddAgreement::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfAddAgreement::reject()
{
    // Escape is "Отмена": nothing of the row stays pending behind a closed dialog.
    ui::guarded([this] { Button2Click(); }, this);
}

void TfAddAgreement::DBEditEh2Change()
{
    const QString text = DBEditEh2->text();
    // Clearing the sum keeps the payment already proposed.
    if (text.isEmpty())
        return;
    bool ok = false;
    const std::optional<double> sum = amountOf(text, ok);
    // A sum still being typed ("15,") leaves the payment as it was; "Далее" judges it.
    if (!ok || !sum)
        return;
    // A sum of 15000 proposes a payment of 7500. Each later change to another readable sum
    // replaces the payment, including one the user typed by hand, so the sum has to be entered
    // first.
    vPayment->setText(ui::displayText(*sum / 2, db::FieldType::Float));
}

void TfAddAgreement::Button1Click()
{
    db::Dataset &contracts = *DBData.qAgreement;
    db::Dataset &payments = *DBData.qAgreementPayment;
    if (!contracts.isActive() || contracts.isEmpty()) {
        QDialog::done(Rejected);
        return;
    }

    // What is typed is judged before anything is written.
    if (!ui::commitBoxes(this))
        return;
    bool ok = false;
    amountOf(DBEditEh2->text(), ok);
    if (!ok) {
        ui::showError(notANumber(QStringLiteral("Сумма"), DBEditEh2->text()), this);
        DBEditEh2->setFocus();
        return;
    }
    std::optional<double> payment;
    if (!EditMode) {
        payment = amountOf(vPayment->text(), ok);
        if (!ok) {
            ui::showError(notANumber(QStringLiteral("Платеж"), vPayment->text()), this);
            vPayment->setFocus();
            return;
        }
    }

    // An unchanged contract opened for editing is put into editing, so that the workman
    // can be set and the row posted like any other.
    if (!contracts.isEditing())
        contracts.edit();
    contracts.fieldByName(QStringLiteral("WorkmanId")).setValue(1);

    const bool withPayment = !EditMode && payment && *payment > 0;
    try {
        // The contract and its first payment are written together: a refused payment
        // leaves no contract behind that a second "Далее" would enter twice.
        db::Transaction transaction(*DBData.connection(), {&contracts, &payments});
        contracts.post();
        // Found stored by an earlier "Далее" whose answer was lost: its payment is stored
        // with it, and is not entered twice.
        if (withPayment && !contracts.lastPostFoundStored()) {
            const QVariant key = contracts.fieldByName(QStringLiteral("AgreementId")).value();
            payments.close();
            payments.setParam(QStringLiteral("IDAgreement"), key);
            payments.open();
            DBData.AddRecord(DBData.dAgreementPayment);
            payments.fieldByName(QStringLiteral("AgreementId")).setValue(key);
            payments.fieldByName(QStringLiteral("summa")).setValue(*payment);
            payments.fieldByName(QStringLiteral("AData"))
                .setValue(contracts.fieldByName(QStringLiteral("AData")).value());
            payments.post();
        }
        transaction.commit();
    } catch (...) {
        // The contract is being entered again: its payments are not shown meanwhile.
        if (contracts.state() == db::Dataset::State::Insert)
            payments.close();
        throw;
    }

    // The panels show the contract just written: its details open for it.
    if (!DBData.qAgreementWindow->isActive() || !payments.isActive()
        || !DBData.qAgreementWorkman->isActive()
        || !DBData.qAgreementOperationParamColor->isActive())
        DBData.qAgreementAfterScroll(contracts);
    // The customer's columns and what is owed come from the server, not from the post:
    // a sheet printed at once shows the contract as stored.
    DBData.RereadCurrentAgreement();
    accept();
}

void TfAddAgreement::Button2Click()
{
    db::Dataset &contracts = *DBData.qAgreement;
    // Drops a new contract that was not posted, or the unsaved changes of an existing one; a row
    // not being edited is left as it is.
    if (contracts.isEditing())
        contracts.cancel();
    QDialog::done(Rejected);
}

void TfAddAgreement::DBLookupComboboxEh3EditButtons0Click()
{
    // The row is appended before the client dialog opens, so that the dialog has a new row to fill
    // in.
    DBData.AddRecord(DBData.dClient);
    if (fAddClient)
        ui::execDialog(*fAddClient);
}

int TfAddAgreement::VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The digit 7 gives 48 + 7 = 55 from the main row and 96 + 7 = 103 from the keypad. Both
    // ranges are accepted by FilterNumberKey(), and the 0 returned for an unknown key is not.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier ? 96 : 48) + (qtKey - Qt::Key_0);
    if (qtKey == Qt::Key_Backspace)
        return 8;
    if (qtKey == Qt::Key_Comma)
        return 188;
    return 0;
}

bool TfAddAgreement::FilterNumberKey(int key)
{
    // These codes must match the ones VirtualKeyOf() produces; a key added to one method needs its
    // code in the other.
    return (key >= 48 && key <= 57) || (key >= 96 && key <= 105) || key == 8 || key == 188;
}

bool TfAddAgreement::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == DBEditEh2 || watched == vPayment) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Keys that type nothing (arrows, Delete, Tab, shortcuts) keep working.
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            int vk = VirtualKeyOf(key->key(), key->modifiers());
            // The locale's decimal separator is typed where the comma key is expected.
            const QString separator = QLocale().decimalPoint();
            if (!vk && typed == separator)
                vk = 188;
            // The point (the keypad's, or "1500.50" out of habit) is a decimal separator
            // too: dropped, it would silently make the amount a hundred times larger.
            if (!vk && typed == QLatin1String(".")) {
                static_cast<QLineEdit *>(watched)->insert(separator);
                return true;
            }
            // A character a number cannot hold is refused with the reason, as a grid cell
            // refuses it: dropped without a word, "45 тыс" became a sum of 45.
            if (!FilterNumberKey(vk)) {
                auto *box = static_cast<QLineEdit *>(watched);
                const QString what = watched == vPayment ? QStringLiteral("Платеж")
                                                         : QStringLiteral("Сумма");
                ui::showError(ui::misfitMessage(what, box->text() + typed, db::FieldType::Float),
                              this);
                box->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
