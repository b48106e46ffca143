// The operation catalog with its colours and the operation status dialog, on a started
// program over a real server.

#include "agreements/uAgreement.h"
#include "agreements/ucAgreement.h"
#include "operations/OperationColors.h"
#include "operations/uOperationParamColor.h"
#include "operations/uProperties.h"
#include "platform/ui/DBGrid.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Catalog keys follow the order: 1 TRUE, 2 FALSE, 3 Замер (red on white), 4 Монтаж (black
// font), 5 Доставка (a font colour that is no number), 6 True (not the status row), 7 Вывоз
// (black background). Contract 1 has three statuses, two finished; contract 2 one whose
// flag is unset; contract 1's window has one finished status.
QString seed()
{
    return u"INSERT INTO operation_param_color(Name, FontColor, BGColor, IsVisibled) VALUES"
           " ('TRUE', '16777215', '32768', 1), ('FALSE', '0', '255', 1),"
           " ('Замер', '255', '16777215', 1), ('Монтаж', '0', '65280', 1),"
           " ('Доставка', 'abc', '255', 1), ('True', '65280', '65280', 1),"
           " ('Вывоз', '16711680', '0', 1);\n"
           "INSERT INTO Office(Name) VALUES ('Центральный');\n"
           "INSERT INTO window_group(name) VALUES ('K1');\n"
           "INSERT INTO `window`(WindowGroupId) VALUES (1);\n"
           "INSERT INTO agreement(OfficeId, Number, summa, AData) VALUES"
           " (1, 'A1', 100, '2024-03-01'), (1, 'A2', 50, '2024-03-02');\n"
           "INSERT INTO agreement_window(AgreementId, WindowId) VALUES (1, 1);\n"
           "INSERT INTO agreement_operation_param_color(AgreementId, OperationParamColorId,"
           " IsFinished) VALUES (1, 3, 1), (1, 4, 0), (1, 5, 1), (2, 3, NULL);\n"
           "INSERT INTO agreement_window_operation_param_color(AgreementWindowId,"
           " OperationParamColorId, IsFinished) VALUES (1, 4, 1);\n"_s;
}

const QColor Normal(1, 2, 3); // what a cell has before the handler runs
const QColor NormalBack(4, 5, 6);

struct Paint
{
    QColor text = Normal;
    QColor back = NormalBack;
    bool operator==(const Paint &) const = default;
};

template<class Window> Paint paint(Window &w, db::Dataset *ds, int row, int column)
{
    ui::CellInfo cell;
    cell.row = row;
    cell.column = column;
    cell.dataset = ds;
    Paint p;
    QFont font;
    w.DBGridEh5GetCellParams(cell, font, p.text, p.back);
    return p;
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace

class tst_Operations : public QObject
{
    Q_OBJECT

    std::unique_ptr<apptest::StartedProgram> run;
    TfDBData *data = nullptr;
    TfOperationParamColor *catalog = nullptr;
    TfProperties *status = nullptr;

    db::Dataset *colours() { return data->qOperationParamColor; }

    void openContracts()
    {
        db::Dataset *a = data->qAgreement;
        a->close();
        a->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        a->setParam(u"EndDate"_s, QDate(2024, 3, 31));
        a->open();
    }

private Q_SLOTS:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        run = std::make_unique<apptest::StartedProgram>(seed());
        QVERIFY(run->started);
        data = run->program->DBData.get();
        catalog = &run->program->Windows.get<TfOperationParamColor>(u"fOperationParamColor"_s);
        status = &run->program->Windows.get<TfProperties>(u"fProperties"_s);
    }

    void cleanupTestCase() { run.reset(); }

    void colourText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << u"255"_s << true << rgb(255, 0, 0);
        QTest::newRow("green") << u"65280"_s << true << rgb(0, 255, 0);
        QTest::newRow("blue") << u"16711680"_s << true << rgb(0, 0, 255);
        QTest::newRow("white") << u"16777215"_s << true << rgb(255, 255, 255);
        QTest::newRow("black") << u"0"_s << true << rgb(0, 0, 0);
        QTest::newRow("blanks around") << u" 255 "_s << true << rgb(255, 0, 0);
        QTest::newRow("empty") << u""_s << false << QColor();
        QTest::newRow("words") << u"abc"_s << false << QColor();
        QTest::newRow("fraction") << u"2.5"_s << false << QColor();
        QTest::newRow("beyond 32 bits") << u"2147483648"_s << false << QColor();
        QTest::newRow("top of 32 bits") << u"2147483647"_s << true << rgb(255, 255, 255);
    }

    void colourText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(QColor, colour);
        const std::optional<QColor> c = operationcolors::colorOf(text);
        QCOMPARE(c.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*c, colour);
    }

    void colourTextOfChosenColours()
    {
        QCOMPARE(operationcolors::textOf(rgb(255, 0, 0)), u"255"_s);
        QCOMPARE(operationcolors::textOf(rgb(0, 255, 0)), u"65280"_s);
        QCOMPARE(operationcolors::textOf(rgb(0, 0, 255)), u"16711680"_s);
        QCOMPARE(operationcolors::textOf(rgb(255, 255, 255)), u"16777215"_s);
        QCOMPARE(operationcolors::textOf(rgb(0, 0, 0)), u"0"_s);
        const QColor odd(18, 52, 86);
        QCOMPARE(*operationcolors::colorOf(operationcolors::textOf(odd)), odd);
    }

    void catalogWindowLayout()
    {
        QCOMPARE(catalog->windowTitle(), u"Операции по объектам"_s);
        QCOMPARE(catalog->objectName(), u"fOperationParamColor"_s);
        QCOMPARE(catalog->GroupBox1->title(), u"Операции по объекту"_s);
        QCOMPARE(catalog->DBGridEh5->dataSource(), data->dOperationParamColor);
        QStringList titles;
        for (int c = 0; c < catalog->DBGridEh5->model()->columnCount(); ++c)
            titles << catalog->DBGridEh5->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 (QStringList {u"Название"_s, u"Цвет шрифта"_s, u"Цвет фона"_s, u"Видимый?"_s}));
        QCOMPARE(catalog->tbAddOperationParamColor->toolTip(), u"Новый"_s);
        QCOMPARE(catalog->tbDelOperationParamColor->toolTip(), u"Удалить"_s);
    }

    // The name cell of a row with both colours above 0 is coloured, and not while any row
    // is being edited; each colour cell shows its own colour instead of the number.
    void catalogCellColours()
    {
        db::Dataset *ds = colours();
        QCOMPARE(ds->recordCount(), 7);
        const Paint plain;
        QCOMPARE(paint(*catalog, ds, 2, 0), (Paint {rgb(255, 0, 0), rgb(255, 255, 255)}));
        QCOMPARE(paint(*catalog, ds, 2, 1), (Paint {rgb(255, 0, 0), rgb(255, 0, 0)}));
        QCOMPARE(paint(*catalog, ds, 2, 2), (Paint {rgb(255, 255, 255), rgb(255, 255, 255)}));
        QCOMPARE(paint(*catalog, ds, 3, 1),
                 (Paint {rgb(0, 0, 0), rgb(0, 0, 0)})); // black is a colour
        QCOMPARE(paint(*catalog, ds, 4, 1), plain); // no number: the text as it stands
        QCOMPARE(paint(*catalog, ds, 0, 0), (Paint {rgb(255, 255, 255), rgb(0, 128, 0)}));
        QCOMPARE(paint(*catalog, ds, 1, 0), plain); // black font: no colour here
        QCOMPARE(paint(*catalog, ds, 3, 0), plain); // black font
        QCOMPARE(paint(*catalog, ds, 4, 0), plain); // a font colour that is no number
        QCOMPARE(paint(*catalog, ds, 6, 0), plain); // black background

        ds->moveTo(4);
        ds->edit();
        ds->fieldByName(u"Name"_s).setValue(u"Доставка!"_s);
        QCOMPARE(paint(*catalog, ds, 2, 0), plain);
        ds->cancel();
        QCOMPARE(paint(*catalog, ds, 2, 0), (Paint {rgb(255, 0, 0), rgb(255, 255, 255)}));

        // The painted grid shows it: the name cell of "TRUE" has its green background, and
        // that of "Монтаж" (black font) not its own green.
        catalog->resize(500, 300);
        catalog->show();
        QVERIFY(QTest::qWaitForWindowExposed(catalog));
        const QImage shot = catalog->DBGridEh5->viewport()->grab().toImage();
        const QRect name = catalog->DBGridEh5->cellRect(0, 0);
        QCOMPARE(QColor(shot.pixel(name.right() - 2, name.center().y())), rgb(0, 128, 0));
        const QRect montazh = catalog->DBGridEh5->cellRect(3, 0);
        QVERIFY(QColor(shot.pixel(montazh.right() - 2, montazh.center().y())) != rgb(0, 255, 0));
        // Its background cell is painted green, with the number as the cell's tooltip.
        const QRect montazhBack = catalog->DBGridEh5->cellRect(3, 2);
        QCOMPARE(QColor(shot.pixel(montazhBack.center())), rgb(0, 255, 0));
        QHelpEvent tip(QEvent::ToolTip, montazhBack.center(),
                       catalog->DBGridEh5->viewport()->mapToGlobal(montazhBack.center()));
        QApplication::sendEvent(catalog->DBGridEh5->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), u"65280"_s);
        QToolTip::hideText();
        catalog->hide();
    }

    // The dialog opens on the colour chosen last (black the first time), whatever the
    // row's own, so one colour goes to several rows in turn; a choice puts a stored row
    // into editing so that it is kept.
    void choosingColours()
    {
        db::Dataset *ds = colours();
        ds->moveTo(3); // Монтаж: font 0, background 65280
        QVERIFY(!ds->isEditing());
        QColor offered;
        {
            testsupport::ScriptedDialogs dialogs;
            dialogs.expect(ui::DialogKind::Color, QString(), [&](const ui::DialogRequest &r) {
                offered = r.color;
                return ui::DialogAnswer::chosen(rgb(0, 0, 255));
            });
            catalog->DBGridEh5->clickEditButton(2);
            QVERIFY(dialogs.allAnswered());
        }
        QCOMPARE(offered, rgb(0, 0, 0));
        QVERIFY(ds->isEditing());
        QCOMPARE(ds->fieldByName(u"BGColor"_s).asString(), u"16711680"_s);
        ds->post();
        QCOMPARE(
            run->scalar(
                   u"SELECT BGColor FROM operation_param_color WHERE OperationParamColorId = 4"_s)
                .toString(),
            u"16711680"_s);

        // Cancelling changes nothing and leaves the row as it was.
        {
            testsupport::ScriptedDialogs dialogs;
            dialogs.color(std::nullopt);
            catalog->DBGridEh5Columns1EditButtons0Click();
            QVERIFY(dialogs.allAnswered());
        }
        QVERIFY(!ds->isEditing());
        QCOMPARE(ds->fieldByName(u"FontColor"_s).asString(), u"0"_s);

        // A row without a readable colour opens on the colour chosen last.
        ds->moveTo(4); // Доставка: font "abc"
        {
            testsupport::ScriptedDialogs dialogs;
            dialogs.expect(ui::DialogKind::Color, QString(), [&](const ui::DialogRequest &r) {
                offered = r.color;
                return ui::DialogAnswer::chosen(rgb(255, 0, 0));
            });
            catalog->DBGridEh5Columns1EditButtons0Click();
            QVERIFY(dialogs.allAnswered());
        }
        QCOMPARE(offered, rgb(0, 0, 255));
        ds->post();
        QCOMPARE(ds->fieldByName(u"FontColor"_s).asString(), u"255"_s);

        // A row with a colour of its own (TRUE: white font) opens on the last choice, red.
        ds->moveTo(0);
        {
            testsupport::ScriptedDialogs dialogs;
            dialogs.expect(ui::DialogKind::Color, QString(), [&](const ui::DialogRequest &r) {
                offered = r.color;
                return ui::DialogAnswer::cancelled();
            });
            catalog->DBGridEh5Columns1EditButtons0Click();
            QVERIFY(dialogs.allAnswered());
        }
        QCOMPARE(offered, rgb(255, 0, 0));
        ds->moveTo(4);
        // Typed by hand or chosen, 255 paints the same red.
        QCOMPARE(paint(*catalog, ds, 4, 0).text, rgb(255, 0, 0));
    }

    void catalogButtonsAddAndDelete()
    {
        db::Dataset *ds = colours();
        const int before = ds->recordCount();
        QTest::mouseClick(catalog->tbAddOperationParamColor, Qt::LeftButton);
        QCOMPARE(ds->state(), db::Dataset::State::Insert);
        ds->fieldByName(u"Name"_s).setValue(u"Покраска"_s);
        ds->post();
        QCOMPARE(ds->recordCount(), before + 1);
        const QVariant key = ds->fieldByName(u"OperationParamColorId"_s).value();
        QTest::mouseClick(catalog->tbDelOperationParamColor, Qt::LeftButton);
        QCOMPARE(ds->recordCount(), before);
        QCOMPARE(
            run->scalar(
                   u"SELECT IsDeleted FROM operation_param_color WHERE OperationParamColorId = "_s
                   + key.toString())
                .toInt(),
            1);
    }

    void statusDialogBindsWhatItIsGiven()
    {
        openContracts();
        status->ShowOperationStatus(u"Операции по договору"_s, data->dAgreementOperationParamColor);
        QCOMPARE(status->windowTitle(), u"Операции по договору"_s);
        QCOMPARE(status->DBGridEh5->dataSource(), data->dAgreementOperationParamColor);
        QStringList titles;
        for (int c = 0; c < status->DBGridEh5->model()->columnCount(); ++c)
            titles << status->DBGridEh5->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList {u"Название"_s, u"Выполнено?"_s}));
        status->ShowOperationStatus(u"Операции по окну"_s,
                                    data->dAgreementWindowOperationParamColor);
        QCOMPARE(status->windowTitle(), u"Операции по окну"_s);
        QCOMPARE(status->DBGridEh5->dataset()->recordCount(), 1);
        QCOMPARE(status->Button1->text(), u"Далее"_s);
    }

    // Finished rows take the "TRUE" row's colours in every column, unfinished ones the
    // "FALSE" row's, black included; a row named "True" is not used.
    void statusRowsPainted()
    {
        openContracts();
        db::Dataset *rows = data->qAgreementOperationParamColor;
        status->ShowOperationStatus(u"Операции по договору"_s, data->dAgreementOperationParamColor);
        QCOMPARE(rows->recordCount(), 3);
        const Paint finished {rgb(255, 255, 255), rgb(0, 128, 0)};
        const Paint unfinished {rgb(0, 0, 0), rgb(255, 0, 0)};
        for (int column : {0, 1}) {
            QCOMPARE(paint(*status, rows, 0, column), finished);
            QCOMPARE(paint(*status, rows, 1, column), unfinished);
            QCOMPARE(paint(*status, rows, 2, column), finished);
        }
        // Painting neither filters nor moves the shared catalog.
        QVERIFY(!colours()->isFiltered());

        // On screen, the unfinished row is red behind its name.
        status->show();
        QVERIFY(QTest::qWaitForWindowExposed(status));
        const QImage shot = status->DBGridEh5->viewport()->grab().toImage();
        const QRect cell = status->DBGridEh5->cellRect(1, 0);
        QCOMPARE(QColor(shot.pixel(cell.right() - 3, cell.center().y())), rgb(255, 0, 0));
        status->hide();

        // While a flag is being ticked nothing is coloured; posted, the row changes colour.
        rows->moveTo(1);
        rows->edit();
        rows->fieldByName(u"IsFinished"_s).setValue(true);
        QCOMPARE(paint(*status, rows, 0, 0), Paint());
        rows->post();
        QCOMPARE(paint(*status, rows, 1, 0), finished);
        QCOMPARE(run->scalar(u"SELECT IsFinished FROM agreement_operation_param_color"
                             " WHERE AgreementOperationParamColorId = 2"_s)
                     .toInt(),
                 1);
    }

    // A flag that is unset looks for a catalog row without a name; a missing status row
    // leaves the normal colours.
    void statusRowsMissingColourRows()
    {
        openContracts();
        data->qAgreement->moveTo(1); // A2: one status, flag unset
        db::Dataset *rows = data->qAgreementOperationParamColor;
        QCOMPARE(rows->recordCount(), 1);
        QCOMPARE(paint(*status, rows, 0, 0), Paint());

        db::Dataset *cat = colours();
        cat->append();
        cat->fieldByName(u"FontColor"_s).setValue(u"65280"_s);
        cat->fieldByName(u"BGColor"_s).setValue(u"x"_s); // no number: left as it was
        cat->fieldByName(u"IsVisibled"_s).setValue(true);
        cat->post();
        QCOMPARE(paint(*status, rows, 0, 1), (Paint {rgb(0, 255, 0), NormalBack}));
        cat->remove();

        // Without a "TRUE" row finished rows keep the normal colours.
        data->qAgreement->moveTo(0);
        cat->moveTo(0);
        cat->edit();
        cat->fieldByName(u"Name"_s).setValue(u"TRUE?"_s);
        cat->post();
        QCOMPARE(paint(*status, data->qAgreementOperationParamColor, 0, 0), Paint());
        cat->edit();
        cat->fieldByName(u"Name"_s).setValue(u"TRUE"_s);
        cat->post();
        QCOMPARE(paint(*status, data->qAgreementOperationParamColor, 0, 0).back, rgb(0, 128, 0));
    }

    // "Далее" keeps a ticked flag instead of leaving it to be lost when the register
    // moves to another contract.
    void nextPostsTheTickedFlag()
    {
        openContracts();
        db::Dataset *rows = data->qAgreementOperationParamColor;
        status->ShowOperationStatus(u"Операции по договору"_s, data->dAgreementOperationParamColor);
        rows->moveTo(0);
        const bool was = rows->fieldByName(u"IsFinished"_s).asBoolean();
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(u"fProperties"_s, [&](QDialog &) {
            rows->edit();
            rows->fieldByName(u"IsFinished"_s).setValue(!was);
            QTest::mouseClick(status->Button1, Qt::LeftButton);
        });
        QCOMPARE(ui::execDialog(*status), int(QDialog::Accepted));
        QVERIFY(dialogs.allAnswered());
        QVERIFY(!rows->isEditing());
        QCOMPARE(run->scalar(u"SELECT IsFinished FROM agreement_operation_param_color"
                             " WHERE AgreementOperationParamColorId = 1"_s)
                     .toBool(),
                 !was);
    }

    // The contract panel's "Свойства" button shows the dialog on the contract's statuses.
    void contractPanelOpensTheDialog()
    {
        openContracts();
        auto &reg = run->program->Windows.get<TfAgreement>(u"fAgreement"_s);
        QString title;
        int rows = -1;
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(u"fProperties"_s, [&](QDialog &d) {
            title = d.windowTitle();
            rows = status->DBGridEh5->model()->rowCount();
            QTest::mouseClick(status->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(reg.fcAgreement1->ToolButton2, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(title, u"Операции по договору"_s);
        QCOMPARE(rows, data->qAgreementOperationParamColor->recordCount());
    }

    // The add and delete buttons work on the rows the dialog shows.
    void statusButtonsAddAndDelete()
    {
        openContracts();
        db::Dataset *rows = data->qAgreementWindowOperationParamColor;
        status->ShowOperationStatus(u"Операции по окну"_s,
                                    data->dAgreementWindowOperationParamColor);
        QCOMPARE(rows->recordCount(), 1);
        QTest::mouseClick(status->tbAddAgreementOperationParamColor, Qt::LeftButton);
        QCOMPARE(rows->state(), db::Dataset::State::Insert);
        rows->fieldByName(u"OperationParamColorId"_s).setValue(3);
        rows->fieldByName(u"IsFinished"_s).setValue(false);
        rows->post();
        QCOMPARE(run->scalar(u"SELECT COUNT(*) FROM agreement_window_operation_param_color"
                             " WHERE AgreementWindowId = 1 AND IsDeleted = 0"_s)
                     .toInt(),
                 2);
        QTest::mouseClick(status->tbDelAgreementOperationParamColor, Qt::LeftButton);
        QCOMPARE(rows->recordCount(), 1);
        QCOMPARE(run->scalar(u"SELECT COUNT(*) FROM agreement_window_operation_param_color"
                             " WHERE AgreementWindowId = 1 AND IsDeleted = 0"_s)
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(tst_Operations)
#include "tst_operations.moc"
