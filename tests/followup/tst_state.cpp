// The register shows what is owed on each contract and paints each contract in the colours
// of its last finished operation.

#include "tests/agreements/RegisterFixture.h"

#include <QAbstractItemModel>

using registertest::Register;

class tst_State : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }

    void owedIsAColumnWithItsSum();
    void contractsTakeTheColoursOfTheirLastFinishedOperation();
};

void tst_State::owedIsAColumnWithItsSum()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    ui::DBGrid *grid = r.window->fcAgreement1->DBGridEh1;
    const int debt = grid->columnOfField(QStringLiteral("Debt"));
    QVERIFY(debt > grid->columnOfField(QStringLiteral("summa")));
    QCOMPARE(grid->model()->headerData(debt, Qt::Horizontal).toString(), QStringLiteral("Долг"));
    QCOMPARE(Register::column(*r.data->qAgreement, "Debt"),
             (QStringList {"0", "1500", "300", "0", "-100"}));
    QCOMPARE(grid->footerText(debt, 0), QStringLiteral("1700"));
    // A payment taken elsewhere counts at the next reopen.
    r.run->database.runSql(
        QStringLiteral("INSERT INTO agreement_payment(AgreementId, summa) VALUES (2, 1500);"));
    r.window->ReopenAgreements(TfAgreement::KeepMode);
    QCOMPARE(grid->footerText(debt, 0), QStringLiteral("200"));
}

void tst_State::contractsTakeTheColoursOfTheirLastFinishedOperation()
{
    // Operations in catalog order: Замер (red on white), Монтаж (white on blue), one
    // without colours; the colour rows TRUE and FALSE are no operations.
    Register r(registertest::seed() + QStringLiteral(R"sql(
INSERT INTO operation_param_color(Name, FontColor, BGColor) VALUES
  ('Замер', '255', '16777215'), ('Монтаж', '16777215', '16711680'), ('Сдано', '', ''),
  ('TRUE', '65280', '65280');
INSERT INTO agreement_operation_param_color(AgreementId, OperationParamColorId, IsFinished) VALUES
  (2, 1, 1), (2, 2, 0), (2, 4, 1),
  (3, 1, 1), (3, 2, 1),
  (4, 1, 1), (4, 3, 1),
  (5, 1, 0);
)sql"));
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    QCOMPARE(Register::column(*r.data->qAgreement, "StateName"),
             (QStringList {"", "Замер", "Монтаж", "Сдано", ""}));
    r.moveToContract(1);
    ui::DBGrid *grid = r.window->fcAgreement1->DBGridEh1;
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const int number = grid->columnOfField(QStringLiteral("Number"));
    const auto background = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, number));
        return image.pixelColor(cell.right() - 2, cell.center().y());
    };
    const QColor plain = background(4); // nothing finished
    QCOMPARE(background(1), QColor(Qt::white)); // Замер
    QCOMPARE(background(2), QColor(Qt::blue)); // Монтаж, the later one
    QCOMPARE(background(3), plain); // Сдано has no colours
    QVERIFY(plain != QColor(Qt::blue));
    // The operation ticked in the status dialog shows at the next reopen.
    r.run->database.runSql(QStringLiteral(
        "UPDATE agreement_operation_param_color SET IsFinished = 1 WHERE AgreementId = 2 "
        "AND OperationParamColorId = 2;"));
    r.window->ReopenAgreements(TfAgreement::KeepMode);
    QCOMPARE(Register::column(*r.data->qAgreement, "StateName").at(1), QStringLiteral("Монтаж"));
}

QTEST_MAIN(tst_State)
#include "tst_state.moc"
