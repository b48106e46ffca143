#pragma once

// The program started over a firm with contracts in March 2024, the register showing that
// month; helpers that read what the register shows.

#include "agreements/uAgreement.h"
#include "agreements/uFilterPeriod.h"
#include "agreements/ucAgreement.h"
#include "agreements/ucAgreementPayment.h"
#include "agreements/ucAgreementWindow.h"
#include "agreements/ucAgreementWindowMaterial.h"
#include "agreements/ucAgreementWindowOtliv.h"
#include "agreements/ucAgreementWorkman.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "tests/app/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QSplitter>
#include <QStringList>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace registertest {

// Types `text` into a widget key by key, whatever its alphabet (QTest::keyClicks knows
// Latin letters only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, int(c.toUpper().unicode()), Qt::NoModifier,
                          QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Contracts of March 2024 (keys 1 to 5) and one of April (6):
//   1 "15"   1000, paid 1000 in two payments -> paid; two windows, materials, drip edges
//   2 "150"  2000, paid 500                  -> owes 1500
//   3 "15"    300, no payment                -> owes 300; no windows
//   4 "Д'1"   no sum                         -> owes nothing
//   5 "A=1"   500, paid 600                  -> overpaid, owes nothing
//   6 "A-apr" 100, 1 April
inline QString seed()
{
    return apptest::catalogSeed() + QStringLiteral(R"sql(
INSERT INTO apartment_planning(name) VALUES ('Хрущёвка');
INSERT INTO client(FirstName, SecondName, LastName) VALUES ('Иванов', 'Иван', 'Иванович');
INSERT INTO window_group(name) VALUES ('Двустворчатое');
INSERT INTO `window`(WindowGroupId) VALUES (1);
INSERT INTO window_type(name) VALUES ('Поворотное');
INSERT INTO window_profile(name) VALUES ('KBE');
INSERT INTO otliv_group(name) VALUES ('Отлив');
INSERT INTO otliv(OtlivGroupId) VALUES (1);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, summa, AData) VALUES
  (1, 1, 1, '15', 1000, '2024-03-01'), (1, 1, 1, '150', 2000, '2024-03-02'),
  (1, 2, 1, '15', 300, '2024-03-03'), (1, 1, 1, 'Д''1', NULL, '2024-03-04'),
  (1, 1, 1, 'A=1', 500, '2024-03-05'), (1, 1, 1, 'A-apr', 100, '2024-04-01');
INSERT INTO agreement_payment(AgreementId, summa, AData) VALUES
  (1, 400, '2024-03-01'), (1, 600, '2024-03-10'), (2, 500, '2024-03-02'), (5, 600, '2024-03-05');
INSERT INTO agreement_workman(AgreementId, WorkmanId) VALUES (1, 1);
INSERT INTO agreement_window(AgreementId, WindowId, WindowTypeId, WindowProfileId) VALUES
  (1, 1, 1, 1), (1, 1, 1, 1), (2, 1, 1, 1);
INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value) VALUES (1, 1, '1200');
INSERT INTO agreement_window_material(AgreementWindowId, MaterialId, value) VALUES (1, 1, '2'), (3, 1, '7');
INSERT INTO agreement_window_otliv(AgreementWindowId, OtlivId, amount) VALUES (1, 1, 2), (3, 1, 5);
)sql");
}

struct Register
{
    explicit Register(const QString &sql = seed())
        : run(std::make_unique<apptest::StartedProgram>(sql))
    {
        if (!run->started)
            return;
        data = run->program->DBData.get();
        window = &run->program->Windows.get<TfAgreement>(QStringLiteral("fAgreement"));
        period = &run->program->Windows.get<TfFilterPeriod>(QStringLiteral("fFilterPeriod"));
    }

    // Sets the working period and reopens the list in the mode in force.
    void showPeriod(const QDate &first, const QDate &last)
    {
        period->DateTimePicker1->setDate(first);
        period->DateTimePicker2->setDate(last);
        window->ReopenAgreements(TfAgreement::KeepMode);
    }
    void showMarch() { showPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31)); }

    // The main window on the screen with the register shown in it, as "Договора" shows it.
    bool showInMainWindow()
    {
        fMainForm->showMaximized();
        if (!QTest::qWaitForWindowExposed(fMainForm))
            return false;
        fMainForm->findChild<QAction *>(QStringLiteral("MenuItem4"))->trigger();
        return window->isVisible();
    }

    // A field over the visible rows of a dataset, read without moving it.
    static QStringList column(const db::Dataset &ds, const char *field)
    {
        QStringList out;
        if (!ds.isActive())
            return out;
        const int index = ds.fieldIndex(QLatin1String(field));
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.valueAt(row, index).toString();
        return out;
    }
    QStringList numbers() const { return column(*data->qAgreement, "Number"); }
    QStringList keys() const { return column(*data->qAgreement, "AgreementId"); }

    // Moves the contract list to the contract with that key.
    void moveToContract(int key)
    {
        db::Dataset &list = *data->qAgreement;
        const int raw = list.findRow(QStringLiteral("AgreementId"), key);
        QVERIFY(raw >= 0);
        list.moveTo(list.visibleRowOfRaw(raw));
    }

    QVariant scalar(const QString &sql) const { return run->scalar(sql); }

    std::unique_ptr<apptest::StartedProgram> run;
    TfDBData *data = nullptr;
    TfAgreement *window = nullptr;
    TfFilterPeriod *period = nullptr;
};

} // namespace registertest
