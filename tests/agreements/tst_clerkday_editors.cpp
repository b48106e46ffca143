// A clerk's day in the editors and catalogs: the steps a clerk takes in the contract
// editor, the norm windows, the option placement and the picture catalogs, on the real
// windows of a started program, each step followed by the rows on the server and what the
// windows show.

#include "RegisterFixture.h"

#include "agreements/uAddAgreement.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/LookupBox.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;
using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// Whether the keyboard focus is in `w` (or in the box it is made of).
bool hasFocusIn(const QWidget *w)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
            return w->objectName();
    }
    return u"(none)"_s;
}

void activate(QWidget &window, QWidget *focus)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    focus->setFocus();
    QTRY_VERIFY2(hasFocusIn(focus),
                 qPrintable(u"the focus is in %1; visible %2, enabled %3, policy %4"_s.arg(focusName())
                                .arg(focus->isVisible())
                                .arg(focus->isEnabled())
                                .arg(int(focus->focusPolicy()))));
}

} // namespace

class tst_ClerkDayEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void tabGoesThroughTheContractEditorInItsOrder();
};

// Tab from box to box as the clerk types a contract: the number, the date (shown or empty),
// the sum, the payment; the lookups go office, planning, customer.
void tst_ClerkDayEditors::tabGoesThroughTheContractEditorInItsOrder()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();

    struct Step
    {
        const char *typed; // typed into the box that has the focus; then Tab
        const char *next; // the box Tab leads to
    };
    const struct
    {
        const char *name;
        QDate date; // what the date box holds when the clerk starts (null: empty)
        const char *start; // the box the clerk starts in
        std::vector<Step> steps;
        bool save; // "Далее" at the end, else "Отмена"
        const char *stored; // the contract on the server afterwards: number, date, sum, payment
    } cases[] = {
        {"number, date shown, sum, payment",
         QDate(2024, 3, 7),
         "DBEditEh1",
         {{"T1", "DBDateTimeEditEh1"}, {"", "DBEditEh2"}, {"45000", "vPayment"}},
         true,
         "T1 2024-03-07 45000 22500"},
        {"number, empty date, sum",
         QDate(),
         "DBEditEh1",
         {{"T2", "DBDateTimeEditEh1"}, {"", "DBEditEh2"}, {"3000", "vPayment"}},
         false,
         ""},
        {"office, planning, customer",
         QDate(2024, 3, 8),
         "DBLookupComboboxEh1",
         {{"", "DBLookupComboboxEh2"}, {"", "DBLookupComboboxEh3"}, {"", "Button1"}},
         false,
         ""},
    };
    for (const auto &c : cases) {
        ScriptedDialogs dialogs;
        dialogs.window(u"fAddAgreement"_s, [&](QDialog &dialog) {
            auto &d = static_cast<TfAddAgreement &>(dialog);
            if (c.date.isValid())
                d.DBDateTimeEditEh1->setDate(c.date);
            else
                d.DBDateTimeEditEh1->setDate(ui::DBDateEdit::nullDate());
            d.DBLookupComboboxEh3->chooseRow(0);
            d.DBLookupComboboxEh1->chooseRow(0);
            activate(d, d.findChild<QWidget *>(QLatin1String(c.start)));
            for (const Step &s : c.steps) {
                registertest::typeText(QApplication::focusWidget(), QString::fromUtf8(s.typed));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY2(hasFocusIn(d.findChild<QWidget *>(QLatin1String(s.next))),
                         qPrintable(u"%1: after «%2» Tab leads to %3, not %4"_s.arg(
                             QLatin1String(c.name), QString::fromUtf8(s.typed), focusName(),
                             QLatin1String(s.next))));
            }
            // The date is what the clerk left in it: Tab typed nothing into it.
            QCOMPARE(d.DBDateTimeEditEh1->isNull(), !c.date.isValid());
            if (c.date.isValid())
                QCOMPARE(d.DBDateTimeEditEh1->date(), c.date);
            // Back again with Shift+Tab, one box at a time.
            for (auto s = c.steps.rbegin(); s != c.steps.rend(); ++s) {
                const auto back = std::next(s);
                const char *expected = back == c.steps.rend() ? c.start : back->next;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                QVERIFY2(hasFocusIn(d.findChild<QWidget *>(QLatin1String(expected))),
                         qPrintable(u"%1: Shift+Tab leads to %2, not %3"_s.arg(
                             QLatin1String(c.name), focusName(), QLatin1String(expected))));
            }
            QTest::mouseClick(c.save ? d.Button1 : d.Button2, Qt::LeftButton);
        });
        QTest::mouseClick(r.window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
        QVERIFY2(dialogs.allAnswered(), c.name);
        if (QTest::currentTestFailed())
            return;
        const QString number = QString::fromUtf8(c.steps.front().typed);
        const QString stored = r.scalar(
            u"SELECT CONCAT_WS(' ', a.Number, a.AData, 0 + a.summa, 0 + p.summa) FROM agreement a"
            " LEFT JOIN agreement_payment p ON p.AgreementId = a.AgreementId"
            " WHERE a.IsDeleted = 0 AND a.Number = '"_s + number + u"'"_s).toString();
        QVERIFY2(stored == QLatin1String(c.stored),
                 qPrintable(u"%1: stored «%2»"_s.arg(QLatin1String(c.name), stored)));
    }
}

QTEST_MAIN(tst_ClerkDayEditors)
#include "tst_clerkday_editors.moc"
