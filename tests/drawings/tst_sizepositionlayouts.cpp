// The size-position layouts on a real server: the picture of the kind with the labels of
// its positions drawn where the values will be, following what is typed, for window kinds
// and drip-edge kinds; assigning and removing positions.

#include "app/WindowRegistry.h"
#include "drawings/LayoutPreview.h"
#include "drawings/MeasureMarks.h"
#include "drawings/PositionEditor.h"
#include "drawings/uOtliv.h"
#include "drawings/uOtlivGroupSizePosition.h"
#include "drawings/uWindow.h"
#include "drawings/uWindowGroupSizePosition.h"
#include "drawings/uWindowOption.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "tests/app/AppFixture.h"
#include "tests/drawings/DrawingsFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using drawingstest::solid;

namespace {

// A light picture, so that its only dark pixels are label text.
constexpr QRgb Sky = qRgb(170, 200, 240);

// The bounding box of the dark (label text) pixels; empty when there are none.
QRect darkArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

class TestSizePositionLayouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<drawingstest::Firm> firm;
    TfDBData *data = nullptr;
    std::unique_ptr<QWidget> owner;
    TfWindowGroupSizePosition *windows = nullptr;
    TfOtlivGroupSizePosition *otlivs = nullptr;

    void typeInto(ui::DBEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The preview after the changes have been taken in.
    QImage preview(SizePositionLayout *w)
    {
        QCoreApplication::processEvents();
        return w->Preview->image();
    }

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        firm = std::make_unique<drawingstest::Firm>();
        data = firm->data.get();
        owner = std::make_unique<QWidget>();
        windows = new TfWindowGroupSizePosition(*data, owner.get());
        otlivs = new TfOtlivGroupSizePosition(*data, owner.get());
    }

    void cleanupTestCase()
    {
        owner.reset();
        firm.reset();
    }

    void init()
    {
        // Two window kinds sharing the position "Ш" (6 characters wide per letter), the
        // first with a second position; a drip-edge kind with two positions.
        firm->reset(uR"sql(
INSERT INTO window_group(WindowGroupId, name) VALUES (1, 'Окно'), (2, 'Дверь');
INSERT INTO size_position(SizePositionId, name, xpos, ypos, angle) VALUES
  (1, 'Ш', 13, 13, 0), (2, 'ВВ', 60, 40, 0), (3, 'Длина', 50, 50, 90);
INSERT INTO window_group_size_position(WindowGroupId, SizePositionId) VALUES (1, 1), (1, 2), (2, 1);
INSERT INTO otliv_group(OtlivGroupId, name) VALUES (1, 'Отлив');
INSERT INTO otliv_group_size_position(OtlivGroupId, SizePositionId) VALUES (1, 3), (1, 1);
)sql"_s);
        firm->execute(u"INSERT INTO `window`(WindowGroupId, WindowImage) VALUES (1, :a), (2, :b)"_s,
                      {{u"a"_s, WriteBitmapFile(solid(100, 60, Sky))},
                       {u"b"_s, WriteBitmapFile(solid(80, 80, Sky))}});
        firm->execute(u"INSERT INTO otliv(OtlivGroupId, OtlivImage) VALUES (1, :a)"_s,
                      {{u"a"_s, WriteBitmapFile(solid(100, 60, Sky))}});
        firm->reopen({data->qWindow, data->qOtliv});
        data->qWindowGroup->first();
    }

    void labelsStandWhereTheirCoordinatesSay()
    {
        windows->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows));
        QImage shot = preview(windows);
        // The picture with its 13-pixel margin, "Ш" at (13, 13) on the picture's corner.
        QCOMPARE(shot.size(), QSize(126, 86));
        QVERIFY(QRect(13, 13, 6, 11).contains(darkArea(shot.copy(0, 0, 40, 30))));
        QVERIFY(!darkArea(shot.copy(60, 40, 12, 11)).isEmpty()); // "ВВ"

        // The editor shows the current assignment's position; typing moves its label at once,
        // before anything is stored.
        data->qWindowGroupSizePosition->first();
        QCoreApplication::processEvents();
        QVERIFY(windows->Position->isEnabled());
        QCOMPARE(windows->Position->EditX->text(), u"13"_s);
        typeInto(windows->Position->EditX, u"40"_s);
        shot = preview(windows);
        QVERIFY(darkArea(shot.copy(0, 0, 40, 40)).isEmpty());
        const QRect moved = darkArea(shot.copy(40, 13, 6, 11));
        QVERIFY(!moved.isEmpty());
        QCOMPARE(firm->scalar(u"SELECT xpos FROM size_position WHERE SizePositionId = 1"_s).toInt(),
                 13);
        // Enter stores it.
        QTest::keyClick(windows->Position->EditX, Qt::Key_Return);
        QCOMPARE(firm->scalar(u"SELECT xpos FROM size_position WHERE SizePositionId = 1"_s).toInt(),
                 40);

        // 90 reads top to bottom in an 11-wide box; 45 paints nothing.
        typeInto(windows->Position->EditAngle, u"90"_s);
        shot = preview(windows);
        const QRect turned = darkArea(shot.copy(30, 0, 30, 40));
        QVERIFY(!turned.isEmpty());
        QVERIFY(QRect(10, 13, 11, 6).contains(turned)); // at (40, 13): 11 wide, 6 high
        typeInto(windows->Position->EditAngle, u"45"_s);
        shot = preview(windows);
        QVERIFY(darkArea(shot.copy(30, 0, 30, 40)).isEmpty());
        QVERIFY(!darkArea(shot.copy(60, 40, 12, 11)).isEmpty()); // the other label stays
        QTest::keyClick(windows->Position->EditAngle, Qt::Key_Return);

        // The second position of the kind: the editor follows the assignment grid.
        data->qWindowGroupSizePosition->next();
        QCoreApplication::processEvents();
        QCOMPARE(windows->Position->EditX->text(), u"60"_s);

        // The other kind shares "Ш": its label stands at the same place on that picture.
        typeInto(windows->Position->EditX, u"20"_s);
        QTest::keyClick(windows->Position->EditX, Qt::Key_Return);
        data->qWindowGroupSizePosition->first();
        QCoreApplication::processEvents();
        typeInto(windows->Position->EditAngle, u"0"_s);
        QTest::keyClick(windows->Position->EditAngle, Qt::Key_Return);
        const QImage first = preview(windows);
        data->qWindowGroup->next();
        const QImage second = preview(windows);
        QCOMPARE(second.size(), QSize(106, 106));
        QCOMPARE(darkArea(second.copy(40, 13, 6, 11)), darkArea(first.copy(40, 13, 6, 11)));
        windows->hide();
    }

    void assigningAndRemovingPositions()
    {
        windows->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows));
        testsupport::ScriptedDialogs dialogs; // nothing is asked
        QCOMPARE(data->qWindowGroupSizePosition->recordCount(), 2);
        windows->tbAddWindowGroupSizePosition->click();
        QVERIFY(data->qWindowGroupSizePosition->isEditing());
        data->qWindowGroupSizePosition->fieldByName(u"SizePositionId"_s).setValue(3);
        data->qWindowGroupSizePosition->post();
        QCOMPARE(
            firm->scalar(
                    u"SELECT COUNT(*) FROM window_group_size_position WHERE WindowGroupId = 1 AND IsDeleted = 0"_s)
                .toInt(),
            3);
        // The new position's label shows, turned at (50, 50).
        QVERIFY(!darkArea(preview(windows).copy(50, 50, 11, 30)).isEmpty());
        windows->tbDelWindowGroupSizePosition->click();
        QCOMPARE(
            firm->scalar(
                    u"SELECT COUNT(*) FROM window_group_size_position WHERE WindowGroupId = 1 AND IsDeleted = 0"_s)
                .toInt(),
            2);
        QVERIFY(darkArea(preview(windows).copy(50, 50, 11, 30)).isEmpty());
        QCOMPARE(dialogs.count(), 0);
        windows->hide();
    }

    // The width and height of a window kind, and a drip edge's length, are chosen among the
    // kind's positions and stored at once; each kind keeps its own; the measured window
    // reads its sizes by them.
    void widthHeightAndLengthMarks()
    {
        windows->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows));
        QVERIFY(windows->Marks);
        QComboBox *width = windows->Marks->box(SizeMeasures::Width);
        QComboBox *height = windows->Marks->box(SizeMeasures::Height);
        QVERIFY(width && height && !windows->Marks->box(SizeMeasures::Length));
        const auto choose = [](QComboBox *box, const QString &text) {
            const int at = box->findText(text);
            QVERIFY2(at >= 0, qPrintable(text));
            box->setCurrentIndex(at);
            emit box->activated(at);
        };
        const auto marks = [this](int kind) {
            QStringList out;
            for (const auto &row :
                 firm->connection
                     .execute(u"SELECT SizePositionId, Measure FROM window_group_size_position "
                              "WHERE WindowGroupId = :k AND Measure IS NOT NULL ORDER BY Measure"_s,
                              {{u"k"_s, kind}})
                     .rows)
                out << u"%1:%2"_s.arg(row[0].toInt()).arg(row[1].toInt());
            return out.join(u' ');
        };
        // Nothing is marked: both boxes offer the kind's two positions.
        QCOMPARE(width->count(), 3);
        QCOMPARE(width->currentIndex(), 0);
        choose(width, u"Ш"_s);
        choose(height, u"ВВ"_s);
        QCOMPARE(marks(1), u"1:1 2:2"_s);

        // The second kind has only "Ш" and no marks of its own.
        data->qWindowGroup->next();
        QCoreApplication::processEvents();
        QCOMPARE(width->count(), 2);
        QCOMPARE(width->currentIndex(), 0);
        choose(height, u"Ш"_s);
        QCOMPARE(marks(2), u"1:2"_s);
        QCOMPARE(marks(1), u"1:1 2:2"_s);

        // Back on the first: its marks show; moving the width onto "ВВ" takes it off "Ш"
        // and "ВВ" is no longer the height; "(не отмечен)" takes a mark off.
        data->qWindowGroup->first();
        QCoreApplication::processEvents();
        QCOMPARE(width->currentText(), u"Ш"_s);
        QCOMPARE(height->currentText(), u"ВВ"_s);
        choose(width, u"ВВ"_s);
        QCOMPARE(marks(1), u"2:1"_s);
        QCOMPARE(height->currentIndex(), 0);
        choose(height, u"Ш"_s);
        QCOMPARE(marks(1), u"2:1 1:2"_s);

        // A window of the kind measured 1450,5 wide and 1200 high reads as such.
        firm->execute(uR"sql(INSERT INTO agreement_window(AgreementWindowId, AgreementId, WindowId)
                             SELECT 9001, 1, WindowId FROM `window` WHERE WindowGroupId = 1)sql"_s);
        firm->execute(u"INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value) "
                      "VALUES (9001, 1, '1200'), (9001, 2, ' 1450,5')"_s);
        QCOMPARE(firm->scalar(u"SELECT CONCAT(Width, 'x', Height) FROM korvana_window_measure "
                              "WHERE AgreementWindowId = 9001"_s)
                     .toString(),
                 u"1450.500x1200.000"_s);
        choose(height, u"(не отмечен)"_s);
        QCOMPARE(marks(1), u"2:1"_s);
        QVERIFY(firm->scalar(u"SELECT Height FROM korvana_window_measure WHERE AgreementWindowId = 9001"_s)
                    .isNull());
        firm->execute(u"DELETE FROM agreement_window_size_position WHERE AgreementWindowId = 9001"_s);
        firm->execute(u"DELETE FROM agreement_window WHERE AgreementWindowId = 9001"_s);
        windows->hide();

        // A drip-edge kind has one mark, its length.
        otlivs->show();
        QVERIFY(QTest::qWaitForWindowExposed(otlivs));
        QComboBox *length = otlivs->Marks->box(SizeMeasures::Length);
        QVERIFY(length && !otlivs->Marks->box(SizeMeasures::Width));
        choose(length, u"Длина"_s);
        QCOMPARE(firm->scalar(u"SELECT SizePositionId FROM otliv_group_size_position "
                              "WHERE OtlivGroupId = 1 AND Measure = 3"_s)
                     .toInt(),
                 3);
        otlivs->hide();
    }

    // The whole program as start-up builds it: each menu item shows its picture window
    // maximised; the window catalog hides when closed, the others stay minimised.
    void menuItemsShowThePictureWindows()
    {
        apptest::StartedProgram run(QString {});
        QVERIFY(run.started);
        fMainForm->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(fMainForm));
        const TWindowRegistry &registry = run.program->Windows;
        const struct
        {
            const char *item;
            QWidget *window;
        } items[] = {
            {"N10", registry.find<TfWindow>(u"fWindow"_s)},
            {"N19", registry.find<TfWindowOption>(u"fWindowOption"_s)},
            {"N18", registry.find<TfOtliv>(u"fOtliv"_s)},
            {"N30", registry.find<TfWindowGroupSizePosition>(u"fWindowGroupSizePosition"_s)},
            {"N29", registry.find<TfOtlivGroupSizePosition>(u"fOtlivGroupSizePosition"_s)},
        };
        for (const auto &i : items) {
            QVERIFY2(i.window, i.item);
            fMainForm->findChild<QAction *>(QLatin1String(i.item))->trigger();
            QMdiSubWindow *frame = fMainForm->MdiArea->activeSubWindow();
            QVERIFY2(frame && frame->widget() == i.window, i.item);
            QVERIFY(frame->isMaximized());
            frame->close();
            QCoreApplication::processEvents();
            if (i.window->objectName() == u"fWindow"_s)
                QVERIFY(!i.window->isVisible());
            else
                QVERIFY(frame->isMinimized());
        }
        fMainForm->close();
    }

    void dripEdgesShowTheirFirstPositionAtTheCorner()
    {
        otlivs->show();
        QVERIFY(QTest::qWaitForWindowExposed(otlivs));
        const QImage shot = preview(otlivs);
        // As a drip edge is drawn: 215 wide, the first position's name unturned at (0, 0).
        QCOMPARE(shot.size(), QSize(215, 86));
        const QRect label = darkArea(shot);
        QVERIFY(!label.isEmpty());
        QVERIFY(QRect(0, 0, 30, 11).contains(label)); // "Длина": 5 characters
        QVERIFY(otlivs->Position == nullptr);
        otlivs->hide();
    }
};

QTEST_MAIN(TestSizePositionLayouts)
#include "tst_sizepositionlayouts.moc"
