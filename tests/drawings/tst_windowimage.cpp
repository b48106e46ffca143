// Placing extra options on a contract window's picture: a posted material row offers each
// option of its material once, a press stores the point, the placed options show at once.

#include "drawings/uWindowImage.h"

#include "drawings/ImageTools/BitmapFile.h"
#include "tests/data/tst_dbdata_support.h"
#include "tests/support/ScriptedDialogs.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using dbdatatest::Modules;

namespace {

// One contract window of a 120 x 150 picture; material M1 has two options, M2 one, M3 none.
QString seed()
{
    return uR"sql(
INSERT INTO window_group(name) VALUES ('K1');
INSERT INTO `window`(WindowGroupId) VALUES (1);
INSERT INTO material(name) VALUES ('M1'), ('M2'), ('M3');
INSERT INTO window_option(MaterialId) VALUES (1), (2), (1);
INSERT INTO apartment_planning(name) VALUES ('P1');
INSERT INTO client(FirstName) VALUES ('Иванов');
INSERT INTO agreement(ClientId, ApartmentPlanningId, Number, AData) VALUES (1, 1, 'A1', '2024-03-01');
INSERT INTO agreement_window(AgreementId, WindowId) VALUES (1, 1);
)sql"_s;
}

// A press of `button` at `point` on the dialog's picture.
std::function<void(QDialog &)> press(QPoint point, Qt::MouseButton button = Qt::LeftButton,
                                     std::function<void()> meanwhile = {})
{
    return [=](QDialog &d) {
        if (meanwhile)
            meanwhile();
        // Sent as it stands: QTest takes (0, 0) for "the middle of the widget".
        QLabel *image = static_cast<TfWindowImage &>(d).Image1;
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(point),
                         image->mapToGlobal(QPointF(point)), button, button, Qt::NoModifier);
        QApplication::sendEvent(image, &down);
    };
}

} // namespace

class tst_WindowImage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void materialWithoutOptionAsksNothing();
    void everyOptionOfTheMaterialIsOfferedOnce();
    void closedDialogStoresNothing();

private:
    int placedRows(const QString &where = u"1"_s)
    {
        return m->scalar(u"SELECT COUNT(*) FROM agreement_window_option WHERE "_s + where).toInt();
    }
    // A new material row of the current window, posted as the materials grid posts it.
    void postMaterial(int materialId)
    {
        m->data->AddRecord(m->data->dAgreementWindowMaterial);
        m->data->qAgreementWindowMaterial->fieldByName(u"MaterialId"_s).setValue(materialId);
        m->data->qAgreementWindowMaterial->fieldByName(u"value"_s).setValue(u"1"_s);
        m->data->qAgreementWindowMaterial->post();
    }
    QVariant postedRow() const
    {
        return m->data->qAgreementWindowMaterial->fieldByName(u"AgreementWindowMaterialId"_s)
            .value();
    }

    std::unique_ptr<Modules> m;
    std::unique_ptr<TfWindowImage> dialog;
};

void tst_WindowImage::init()
{
    KORVANA_REQUIRE_SERVER();
    m = std::make_unique<Modules>(seed());
    m->custom.MyConnect.execute(u"UPDATE `window` SET WindowImage = :p"_s,
                                {{u"p"_s, WriteBitmapFile(Bitmap(120, 150))}});
    QVERIFY(m->data->OpenReferenceData());
    db::Dataset *agreement = m->data->qAgreement;
    agreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
    agreement->setParam(u"EndDate"_s, QDate(2024, 3, 31));
    agreement->open();
    QCOMPARE(m->data->qAgreementWindow->recordCount(), 1);
    dialog = std::make_unique<TfWindowImage>(*m->data, *m->commands);
}

void tst_WindowImage::cleanup()
{
    dialog.reset();
    m.reset();
}

void tst_WindowImage::materialWithoutOptionAsksNothing()
{
    KORVANA_REQUIRE_SERVER();
    testsupport::ScriptedDialogs dialogs; // none expected
    postMaterial(3);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(placedRows(), 0);
    // The window's picture is in the dialog all the same, at its own size; no catalog was
    // filtered for it.
    QCOMPARE(dialog->Image1->size(), QSize(120, 150));
    QVERIFY(!m->data->qWindow->isFiltered());
}

void tst_WindowImage::everyOptionOfTheMaterialIsOfferedOnce()
{
    KORVANA_REQUIRE_SERVER();
    db::Dataset *options = m->data->qWindowOption;
    QSignalSpy drawings(m->data.get(), &TfDBData::DrawingsChanged);
    {
        testsupport::ScriptedDialogs dialogs;
        // What a repaint might do during the modal wait changes nothing in the walk.
        dialogs
            .window(u"fWindowImage"_s,
                    press(QPoint(57, 112), Qt::LeftButton,
                          [options] {
                              options->setFilterText(u"MaterialId=2"_s);
                              options->setFiltered(true);
                              options->last();
                          }))
            .window(u"fWindowImage"_s, press(QPoint(0, 0)));
        postMaterial(1);
        QVERIFY(dialogs.allAnswered());
    }
    const QString row = postedRow().toString();
    QCOMPARE(placedRows(u"AgreementWindowMaterialId = "_s + row), 2);
    QCOMPARE(placedRows(u"WindowOptionId = 1 AND xpos = 57 AND ypos = 112"_s), 1);
    QCOMPARE(placedRows(u"WindowOptionId = 3 AND xpos = 0 AND ypos = 0"_s), 1);
    QCOMPARE(placedRows(u"AgreementWindowId = 1"_s), 2);
    // The placed options are there at once, and the dialog's press is forgotten.
    QCOMPARE(m->data->qAgreementWindowOption->recordCount(), 2);
    QVERIFY(!drawings.isEmpty()); // the grids painting drawings repaint
    QCOMPARE(dialog->ClickX, 0);
    QCOMPARE(dialog->ClickY, 0);
    QVERIFY(!dialog->Clicked);

    // Posting the same row again offers nothing: both options are placed for it.
    {
        testsupport::ScriptedDialogs dialogs;
        db::Dataset *material = m->data->qAgreementWindowMaterial;
        material->edit();
        material->fieldByName(u"value"_s).setValue(u"2"_s);
        material->post();
        QCOMPARE(dialogs.count(), 0);
    }
    QCOMPARE(placedRows(), 2);
}

void tst_WindowImage::closedDialogStoresNothing()
{
    KORVANA_REQUIRE_SERVER();
    {
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(u"fWindowImage"_s, [](QDialog &d) {
            QTest::keyClick(&d, Qt::Key_Escape); // the system's way to close it
        });
        postMaterial(2);
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(placedRows(), 0);
    // Another row of the same material is offered its option; a right-button press counts.
    {
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(u"fWindowImage"_s, press(QPoint(119, 149), Qt::RightButton));
        postMaterial(2);
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(placedRows(u"WindowOptionId = 2 AND xpos = 119 AND ypos = 149 AND "
                        "AgreementWindowMaterialId = "_s
                        + postedRow().toString()),
             1);
}

QTEST_MAIN(tst_WindowImage)
#include "tst_windowimage.moc"
