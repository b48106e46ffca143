// The window and drip-edge editors: "Активировать" writes a window (or a drip edge) with its
// rows as one group, the embedded panels take the measurements, "Далее" keeps and "Отмена"
// takes back, and drip edges go to the window they were asked for.

#include "RegisterFixture.h"

#include "agreements/CatalogPictures.h"
#include "agreements/uAddAgreementWindow.h"
#include "agreements/uAddAgreementWindowOtliv.h"
#include "agreements/ucAgreementWindowSizePosition.h"
#include "drawings/ImageTools/BitmapFile.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Values.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// Contract 1 ("A1", planning P1) has no window yet; contract 2 ("A2") has windows 1 and 2.
// Kind K4 has four positions and two pictures (1, 2), K0 no positions (picture 3), K3 one
// position but no norms (picture 4). P1 has three norms for K4, P2 one.
// Drip-edge kind O2 has two positions (picture 1), O0 none (picture 2).
QString seed()
{
    return uR"sql(
INSERT INTO Office(Name) VALUES ('Центральный');
INSERT INTO apartment_planning(name) VALUES ('P1'), ('P2');
INSERT INTO client(FirstName) VALUES ('Иванов');
INSERT INTO size_position(name, xpos, ypos, angle) VALUES
  ('Ширина', 20, 0, 0), ('Высота', 0, 40, 90), ('Левая', 30, 30, 0), ('Правая', 40, 40, 0);
INSERT INTO window_group(name) VALUES ('K4'), ('K0'), ('K3');
INSERT INTO window_group_size_position(WindowGroupId, SizePositionId) VALUES (1, 1), (1, 2), (1, 3), (1, 4), (3, 1);
INSERT INTO `window`(WindowGroupId) VALUES (1), (1), (2), (3);
INSERT INTO material(name) VALUES ('Пена'), ('Герметик'), ('Подоконник');
INSERT INTO apartment_window_material(ApartmentPlanningId, WindowGroupId, MaterialId, value) VALUES
  (1, 1, 1, 1.5), (1, 1, 2, 2), (1, 1, 3, 0.25), (2, 1, 2, 9);
INSERT INTO window_type(name) VALUES ('Поворотное');
INSERT INTO window_profile(name) VALUES ('KBE');
INSERT INTO otliv_group(name) VALUES ('O2'), ('O0');
INSERT INTO otliv_group_size_position(OtlivGroupId, SizePositionId) VALUES (1, 1), (1, 2);
INSERT INTO otliv(OtlivGroupId) VALUES (1), (2);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, AData) VALUES
  (1, 1, 1, 'A1', '2024-03-01'), (1, 1, 1, 'A2', '2024-03-02');
INSERT INTO agreement_window(AgreementId, WindowId) VALUES (2, 1), (2, 1);
)sql"_s;
}

// The visible row of `ds` whose `field` is `key`.
int rowOf(const db::Dataset &ds, const char *field, const QVariant &key)
{
    const int raw = ds.findRow(QLatin1String(field), key);
    return raw < 0 ? -1 : ds.visibleRowOfRaw(raw);
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

class tst_WindowEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }
    void init();
    void cleanup();

    void activateWritesTheWindowWithItsRows();
    void kindWithoutLayoutOrNormsWritesNothing();
    void cancelTakesTheWindowBackAndTheNextUseShowsTheLastChoice();
    void failedGroupLeavesNoRowAndCanBeRetried();
    void dripEdgesGoToTheWindowTheyWereAskedFor();
    void quantityTakesWholeNumbersOnly();

private:
    // Opens the window editor from the register's window panel on contract `contract`.
    void openEditor(ScriptedDialogs &dialogs, int contract,
                    std::function<void(TfAddAgreementWindow &)> drive)
    {
        r->moveToContract(contract);
        dialogs.window(u"fAddAgreementWindow"_s,
                       [drive](QDialog &d) { drive(static_cast<TfAddAgreementWindow &>(d)); });
        click(r->window->fcAgreementWindow1->tbAddAgreementWindow);
    }
    void chooseKind(TfAddAgreementWindow &e, int kind)
    {
        e.DBLookupComboboxEh1->chooseRow(rowOf(*r->data->qWindowGroup, "WindowGroupId", kind));
    }
    int count(const QString &sql) const { return r->scalar(sql).toInt(); }

    std::unique_ptr<Register> r;
};

void tst_WindowEditor::init()
{
    r = std::make_unique<Register>(seed());
    QVERIFY(r->run->started);
    // Pictures the drawings can be measured by: 60 x 100 for the kind K4.
    r->data->connection()->execute(u"UPDATE `window` SET WindowImage = :p"_s,
                                   {{u"p"_s, WriteBitmapFile(Bitmap(60, 100))}});
    r->data->qWindow->close();
    r->data->qWindow->open();
    r->showMarch();
}

void tst_WindowEditor::cleanup()
{
    r.reset();
}

void tst_WindowEditor::activateWritesTheWindowWithItsRows()
{
    TfDBData &d = *r->data;
    // The norm window stands on the other planning: the contract's planning must win.
    d.qApartmentPlanning->moveTo(rowOf(*d.qApartmentPlanning, "ApartmentPlanningId", 2));
    QVariant written;
    ScriptedDialogs dialogs;
    openEditor(dialogs, 1, [&](TfAddAgreementWindow &e) {
        QVERIFY(!e.Written);
        QVERIFY(e.Button1->isEnabled());
        QVERIFY(!e.Button2->isEnabled());
        QVERIFY(!e.fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv->isEnabled());
        chooseKind(e, 1);
        QCOMPARE(e.Pictures->count(), 2);
        click(e.DBNavigator1->button(TCatalogPicturesNavigator::Button::Next));
        QCOMPARE(e.Pictures->key().toInt(), 2);
        QCOMPARE(e.Image1->pixmap().size(), QSize(60, 100));
        // Painting the register's drawings meanwhile leaves the choice and the catalog alone.
        r->window->grab();
        QCOMPARE(e.Pictures->key().toInt(), 2);
        QVERIFY(!d.qWindow->isFiltered());
        e.DBLookupComboboxEh2->chooseRow(0);

        click(e.Button1);
        QVERIFY(e.Written);
        QVERIFY(!e.Button1->isEnabled());
        QVERIFY(e.Button2->isEnabled());
        QVERIFY(e.fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv->isEnabled());
        written = d.qAgreementWindow->fieldByName(u"AgreementWindowId"_s).value();
        QCOMPARE(Register::column(*d.qAgreementWindowSizePosition, "value"),
                 QStringList(4, u"0"_s));
        QCOMPARE(Register::column(*d.qAgreementWindowSizePosition, "SizePositionName"),
                 (QStringList {u"Ширина"_s, u"Высота"_s, u"Левая"_s, u"Правая"_s}));
        QStringList norms;
        for (double v : {1.5, 2.0, 0.25})
            norms << ui::displayText(v, db::FieldType::Float);
        QCOMPARE(Register::column(*d.qAgreementWindowMaterial, "value"), norms);
        QCOMPARE(Register::column(*d.qAgreementWindowMaterial, "MaterialName"),
                 (QStringList {u"Пена"_s, u"Герметик"_s, u"Подоконник"_s}));
        // The dimension panel's buttons do nothing here.
        click(e.fcAgreementWindowSizePosition1->tbAddAgreementWindowSizePosition);
        QCOMPARE(d.qAgreementWindowSizePosition->recordCount(), 4);

        // The measurer's figures, the first one still pending when "Далее" is pressed.
        db::Dataset &sizes = *d.qAgreementWindowSizePosition;
        sizes.moveTo(1);
        sizes.edit();
        sizes.fieldByName(u"value"_s).setValue(u"800"_s);
        sizes.post();
        sizes.moveTo(0);
        sizes.edit();
        sizes.fieldByName(u"value"_s).setValue(u"1200"_s);
        click(e.Button2);
        QVERIFY(!e.isVisible());
    });
    QVERIFY(dialogs.allAnswered());
    QVERIFY(!written.isNull());
    const QString key = written.toString();
    QCOMPARE(r->scalar(u"SELECT CONCAT(AgreementId, '/', WindowId, '/', WindowTypeId) FROM "
                       "agreement_window WHERE AgreementWindowId = "_s
                       + key)
                 .toString(),
             u"1/2/1"_s);
    QCOMPARE(r->scalar(u"SELECT GROUP_CONCAT(value ORDER BY AgreementWindowSizePositionId) FROM "
                       "agreement_window_size_position WHERE AgreementWindowId = "_s
                       + key)
                 .toString(),
             u"1200,800,0,0"_s);
    QCOMPARE(
        count(u"SELECT COUNT(*) FROM agreement_window_material WHERE AgreementWindowId = "_s + key),
        3);
    // The norm window shows its own planning again.
    QCOMPARE(d.qApartmentWindowMaterial->param(u"IDApartmentPlanning"_s).toInt(), 2);
    // The register draws the window with its values: the 60 x 100 picture in its margin,
    // the labels beside it.
    QCOMPARE(d.qAgreementWindow->state(), db::Dataset::State::Browse);
    QCOMPARE(d.WindowDrawingForRow(d.qAgreementWindow->recNo()).size(), QSize(86, 126));
}

void tst_WindowEditor::kindWithoutLayoutOrNormsWritesNothing()
{
    TfDBData &d = *r->data;
    ScriptedDialogs dialogs;
    openEditor(dialogs, 1, [&](TfAddAgreementWindow &e) {
        for (int kind : {2, 3}) { // no positions; positions but no norms of P1
            chooseKind(e, kind);
            dialogs.error(u"Данному окну неназначены параметры: Размеры/Расходные материалы!"_s);
            click(e.Button1);
            QVERIFY(dialogs.allAnswered());
            QVERIFY(!e.Written);
            QVERIFY(e.isVisible());
            QCOMPARE(d.qAgreementWindow->state(), db::Dataset::State::Insert);
        }
        // "Отмена" before anything is written leaves no empty row behind.
        click(e.Button3);
    });
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(d.qAgreementWindow->state(), db::Dataset::State::Browse);
    QCOMPARE(d.qAgreementWindow->recordCount(), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window WHERE AgreementId = 1"_s), 0);
}

void tst_WindowEditor::cancelTakesTheWindowBackAndTheNextUseShowsTheLastChoice()
{
    TfDBData &d = *r->data;
    {
        ScriptedDialogs dialogs;
        openEditor(dialogs, 1, [&](TfAddAgreementWindow &e) {
            chooseKind(e, 1);
            click(e.DBNavigator1->button(TCatalogPicturesNavigator::Button::Last));
            click(e.Button1);
            QVERIFY(e.Written);
            QTest::keyClick(&e, Qt::Key_Escape); // a written window does not go by Esc
            QVERIFY(e.isVisible());
            click(e.Button3);
        });
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(d.qAgreementWindow->recordCount(), 0);
    QCOMPARE(
        count(u"SELECT COUNT(*) FROM agreement_window WHERE AgreementId = 1 AND IsDeleted = 0"_s),
        0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_size_position s JOIN agreement_window w "
                   "USING (AgreementWindowId) WHERE w.AgreementId = 1 AND s.IsDeleted = 0"_s),
             0);

    ScriptedDialogs dialogs;
    openEditor(dialogs, 1, [&](TfAddAgreementWindow &e) {
        QCOMPARE(e.DBLookupComboboxEh1->text(), u"K4"_s);
        QCOMPARE(e.Pictures->key().toInt(), 2);
        QCOMPARE(e.Image1->pixmap().size(), QSize(60, 100));
        // The navigator stays among the kind's pictures.
        click(e.DBNavigator1->button(TCatalogPicturesNavigator::Button::First));
        QCOMPARE(e.Pictures->key().toInt(), 1);
        QTest::keyClick(&e, Qt::Key_Escape); // nothing written: the same as "Отмена"
    });
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(d.qAgreementWindow->recordCount(), 0);
}

void tst_WindowEditor::failedGroupLeavesNoRowAndCanBeRetried()
{
    TfDBData &d = *r->data;
    // The server refuses the third material row, after the window and its four dimension
    // rows have gone out.
    r->run->database.runSql(uR"sql(
DELIMITER $$
CREATE TRIGGER refuse_material BEFORE INSERT ON agreement_window_material FOR EACH ROW
  BEGIN IF NEW.MaterialId = 3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'отказано'; END IF; END$$
DELIMITER ;
)sql"_s);
    ScriptedDialogs dialogs;
    openEditor(dialogs, 1, [&](TfAddAgreementWindow &e) {
        chooseKind(e, 1);
        e.DBLookupComboboxEh3->chooseRow(0);
        dialogs.error(u"отказано"_s);
        click(e.Button1);
        QVERIFY(dialogs.allAnswered());
        QVERIFY(!e.Written);
        QVERIFY(e.Button1->isEnabled());
        QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window WHERE AgreementId = 1"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_size_position"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_material"_s), 0);
        // The row is pending again with what was chosen, without a key.
        db::Dataset &windows = *d.qAgreementWindow;
        QCOMPARE(windows.state(), db::Dataset::State::Insert);
        QVERIFY(windows.fieldByName(u"AgreementWindowId"_s).value().isNull());
        QCOMPARE(windows.fieldByName(u"WindowProfileId"_s).value().toInt(), 1);

        r->run->database.runSql(u"DROP TRIGGER refuse_material"_s);
        click(e.Button1);
        QVERIFY(e.Written);
        click(e.Button2);
    });
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window WHERE AgreementId = 1"_s), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_size_position"_s), 4);
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_material"_s), 3);
    QCOMPARE(count(u"SELECT WindowProfileId FROM agreement_window WHERE AgreementId = 1"_s), 1);
}

void tst_WindowEditor::dripEdgesGoToTheWindowTheyWereAskedFor()
{
    TfDBData &d = *r->data;
    auto addDripEdge = [&](TfAddAgreementWindowOtliv &o, int kind, const QString &amount) {
        o.DBLookupComboboxEh1->chooseRow(rowOf(*d.qOtlivGroup, "OtlivGroupId", kind));
        o.DBEditEh1->setFocus();
        o.DBEditEh1->clear();
        QTest::keyClicks(o.DBEditEh1, amount);
        click(o.Button1);
    };

    // Inside the window editor: the drip edge belongs to the window just written there.
    QVariant newWindow;
    {
        ScriptedDialogs dialogs;
        openEditor(dialogs, 2, [&](TfAddAgreementWindow &e) {
            chooseKind(e, 1);
            click(e.Button1);
            newWindow = d.qAgreementWindow->fieldByName(u"AgreementWindowId"_s).value();
            dialogs.window(u"fAddAgreementWindowOtliv"_s, [&](QDialog &dlg) {
                auto &o = static_cast<TfAddAgreementWindowOtliv &>(dlg);
                QVERIFY(!o.Button2->isEnabled());
                addDripEdge(o, 2, u"1"_s); // no positions: nothing happens, nothing is said
                QVERIFY(!o.Written);
                addDripEdge(o, 1, u"3"_s);
                QVERIFY(o.Written);
                QCOMPARE(Register::column(*d.qAgreementWindowOtlivSizePosition, "value"),
                         (QStringList {u"0"_s, u"0"_s}));
                click(o.Button2);
            });
            click(e.fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv);
            QCOMPARE(d.qAgreementWindowOtliv->recordCount(), 1);
            click(e.Button2);
        });
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(r->scalar(u"SELECT CONCAT(AgreementWindowId, '/', OtlivId, '/', amount) FROM "
                       "agreement_window_otliv"_s)
                 .toString(),
             newWindow.toString() + u"/1/3"_s);

    // In the register, afterwards: the current window, not the one inserted last. Two drip
    // edges one after the other, the kind chosen once, both get their dimension rows.
    d.qAgreementWindow->moveTo(rowOf(*d.qAgreementWindow, "AgreementWindowId", 1));
    for (int i = 0; i < 2; ++i) {
        ScriptedDialogs dialogs;
        dialogs.window(u"fAddAgreementWindowOtliv"_s, [&, i](QDialog &dlg) {
            auto &o = static_cast<TfAddAgreementWindowOtliv &>(dlg);
            if (i == 0)
                o.DBLookupComboboxEh1->chooseRow(rowOf(*d.qOtlivGroup, "OtlivGroupId", 1));
            click(o.Button1);
            click(o.Button2);
        });
        click(r->window->fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv);
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_otliv WHERE AgreementWindowId = 1"_s),
             2);
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_otliv_size_position s JOIN "
                   "agreement_window_otliv o USING (AgreementWindowOtlivId) WHERE "
                   "o.AgreementWindowId = 1"_s),
             4);

    // "Отмена": before "Активировать" no empty row stays; after it the drip edge goes.
    for (bool activate : {false, true}) {
        ScriptedDialogs dialogs;
        dialogs.window(u"fAddAgreementWindowOtliv"_s, [&](QDialog &dlg) {
            auto &o = static_cast<TfAddAgreementWindowOtliv &>(dlg);
            if (activate)
                click(o.Button1);
            click(o.Button3);
        });
        click(r->window->fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(d.qAgreementWindowOtliv->state(), db::Dataset::State::Browse);
        QCOMPARE(d.qAgreementWindowOtliv->recordCount(), 2);
    }
    QCOMPARE(count(u"SELECT COUNT(*) FROM agreement_window_otliv WHERE AgreementWindowId = 1 "
                   "AND IsDeleted = 0"_s),
             2);
}

// A fraction typed as the quantity is refused in words and written as nothing, never read
// as the digits without their separator (2.5 as 25); letters and signs do not get in.
void tst_WindowEditor::quantityTakesWholeNumbersOnly()
{
    TfDBData &d = *r->data;
    r->moveToContract(2);
    const struct
    {
        const char *typed;
        const char *shown;
        bool refused;
    } cases[] = {{"2.5", "2.5", true}, {"3,0", "3,0", true}, {"a7b", "7", false},
                 {"-4", "4", false}};
    for (const auto &c : cases) {
        ScriptedDialogs dialogs;
        dialogs.window(u"fAddAgreementWindowOtliv"_s, [&](QDialog &dlg) {
            auto &o = static_cast<TfAddAgreementWindowOtliv &>(dlg);
            o.DBLookupComboboxEh1->chooseRow(rowOf(*d.qOtlivGroup, "OtlivGroupId", 1));
            o.DBEditEh1->setFocus();
            QTest::keyClicks(o.DBEditEh1, QLatin1String(c.typed));
            QCOMPARE(o.DBEditEh1->text(), QLatin1String(c.shown));
            click(o.Button1);
            QCOMPARE(o.Written, !c.refused);
            if (c.refused) {
                // The text is still there to put right, and nothing of it was written.
                QCOMPARE(o.DBEditEh1->text(), QLatin1String(c.typed));
                QVERIFY(d.qAgreementWindowOtliv->fieldByName(u"amount"_s).isNull());
                o.DBEditEh1->selectAll();
                QTest::keyClicks(o.DBEditEh1, u"2"_s);
                click(o.Button1);
                QVERIFY(o.Written);
            }
            click(o.Button2);
        });
        if (c.refused)
            dialogs.error(u"Кол-во"_s);
        click(r->window->fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv);
        QVERIFY2(dialogs.allAnswered(), c.typed);
        QCOMPARE(r->scalar(u"SELECT amount FROM agreement_window_otliv ORDER BY "
                           "AgreementWindowOtlivId DESC LIMIT 1"_s)
                     .toString(),
                 c.refused ? u"2"_s : QString::fromLatin1(c.shown));
    }
}

QTEST_MAIN(tst_WindowEditor)
#include "tst_windoweditor.moc"
