// A clerk's day in the editors and catalogs: the steps a clerk takes in the contract
// editor, the norm windows, the option placement and the picture catalogs, on the real
// windows of a started program, each step followed by the rows on the server and what the
// windows show.

#include "RegisterFixture.h"

#include "agreements/uAddAgreement.h"
#include "agreements/uAddAgreementWindow.h"
#include "data/uDBCommand.h"
#include "drawings/ImageTools/BitmapFile.h"
#include "drawings/PictureEntryDialog.h"
#include "drawings/PicturePreview.h"
#include "drawings/uOtlivGroupSizePosition.h"
#include "drawings/uWindow.h"
#include "drawings/uWindowGroupSizePosition.h"
#include "drawings/uWindowImage.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/LookupBox.h"
#include "staff/uApartmentWindowMaterial.h"
#include "staff/uApartmentWindowWorkmanSalary.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <optional>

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
    QTRY_VERIFY2(
        hasFocusIn(focus),
        qPrintable(u"the focus is in %1; visible %2, enabled %3, policy %4"_s.arg(focusName())
                       .arg(focus->isVisible())
                       .arg(focus->isEnabled())
                       .arg(int(focus->focusPolicy()))));
}

// Shows a window through its menu item, as the clerk opens it.
template<class T> T &open(Register &r, const char *item, const char *name)
{
    T &w = r.run->program->Windows.get<T>(QLatin1String(name));
    // The menu's item, and the tool bar's button that stands for it.
    for (QAction *action : fMainForm->findChildren<QAction *>(QLatin1String(item))) {
        action->trigger();
        if (QTest::qWaitFor([&w] { return w.isVisible(); }, 500))
            break;
    }
    return w;
}

void clickRow(ui::DBGrid *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, 0).center());
}

// Types into a cell of `grid` as the clerk does: the cell opened, its text replaced.
void typeIntoCell(ui::DBGrid *grid, int row, int column, const QString &text)
{
    grid->setCurrentIndex(grid->model()->index(row, column));
    QVERIFY(grid->editCurrentCell());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    registertest::typeText(QApplication::focusWidget(), text);
}

// The register's seed with a layout (the width) and a material norm for its one kind and
// planning; `normValue` is the norm's value as SQL.
QString normSeed(const char *normValue)
{
    return registertest::seed()
        + u"INSERT INTO window_group_size_position(WindowGroupId, SizePositionId) VALUES (1, 1);\n"
          "INSERT INTO otliv_group_size_position(OtlivGroupId, SizePositionId) VALUES (1, 1);\n"
          "INSERT INTO apartment_window_material(ApartmentPlanningId, WindowGroupId, MaterialId,"
          " value) VALUES (1, 1, 1, "_s
        + QLatin1String(normValue) + u");\n"_s;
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
    void normValueLongerThanAWindowTakesIsRefused();
    void refusedNormOfOneWindowDoesNotHoldAnother();
    void positionAssignedOnceToAKind();
    void optionsFollowTheirMaterialRows();
    void pictureAboveTheServersLimitIsRefused();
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
        const QString stored
            = r.scalar(u"SELECT CONCAT_WS(' ', a.Number, a.AData, 0 + a.summa, 0 + p.summa) FROM "
                       u"agreement a"
                       " LEFT JOIN agreement_payment p ON p.AgreementId = a.AgreementId"
                       " WHERE a.IsDeleted = 0 AND a.Number = '"_s
                       + number + u"'"_s)
                  .toString();
        QVERIFY2(stored == QLatin1String(c.stored),
                 qPrintable(u"%1: stored «%2»"_s.arg(QLatin1String(c.name), stored)));
    }
}

// A norm whose value no window material can hold is refused where it is typed, and one
// stored before is named when a window is entered, instead of the server's English.
void tst_ClerkDayEditors::normValueLongerThanAWindowTakesIsRefused()
{
    Register r(normSeed("0.123456789012345"));
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    TfDBData &d = *r.data;
    const auto norms = [&r] {
        return r
            .scalar(u"SELECT GROUP_CONCAT(0 + value ORDER BY ApartmentWindowMaterialId)"
                    " FROM apartment_window_material WHERE IsDeleted = 0"_s)
            .toString();
    };

    // Typed in the norm window: refused with the reason, the row still as typed.
    auto &w = open<TfApartmentWindowMaterial>(r, "N16", "fApartmentWindowMaterial");
    const struct
    {
        const char *typed;
        const char *refusal; // empty: stored
        const char *stored;
    } typed[] = {
        {"0,1234567890123456", "длиннее 15 знаков", "0.123456789012345"},
        {"1234,56789012345", "длиннее 15 знаков", "0.123456789012345"},
        {"2,5", "", "0.123456789012345,2.5"},
    };
    for (const auto &t : typed) {
        ScriptedDialogs dialogs;
        QTest::mouseClick(w.tbAddAPWGM, Qt::LeftButton);
        d.qApartmentWindowMaterial->fieldByName(u"MaterialId"_s).setValue(1);
        activate(*fMainForm, w.DBGridEh3);
        typeIntoCell(w.DBGridEh3, d.qApartmentWindowMaterial->recNo(), 1,
                     QString::fromUtf8(t.typed));
        if (*t.refusal)
            dialogs.error(QString::fromUtf8(t.refusal));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(dialogs.allAnswered(), t.typed);
        QCOMPARE(norms(), QString::fromUtf8(t.stored));
        QCOMPARE(d.qApartmentWindowMaterial->isEditing(), *t.refusal != 0);
        if (d.qApartmentWindowMaterial->isEditing())
            d.qApartmentWindowMaterial->cancel();
    }

    // Stored before: "Активировать" names the material and writes nothing.
    ScriptedDialogs dialogs;
    r.moveToContract(1);
    dialogs.window(u"fAddAgreementWindow"_s, [&](QDialog &dialog) {
        auto &e = static_cast<TfAddAgreementWindow &>(dialog);
        e.DBLookupComboboxEh1->chooseRow(0);
        dialogs.error(u"Материал «Подоконник»"_s);
        QTest::mouseClick(e.Button1, Qt::LeftButton);
        QVERIFY(!e.Written);
        QTest::mouseClick(e.Button3, Qt::LeftButton);
    });
    QTest::mouseClick(r.window->fcAgreementWindow1->tbAddAgreementWindow, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.scalar(u"SELECT COUNT(*) FROM agreement_window WHERE AgreementId = 1"_s).toInt(), 2);

    // Whatever else the server finds too long is said in the staff's words.
    db::Command &add = r.run->program->DBCommand->qAddAgreementWindowMaterial;
    add.setParam(u"IDAgreementWindow"_s, 1);
    add.setParam(u"IDMaterial"_s, 1);
    add.setParam(u"Value"_s, u"0,1234567890123456"_s);
    try {
        add.execute();
        QFAIL("the server took a value longer than its column");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(),
                 db::Connection::tr("A value is longer than the server keeps for "
                                    "it. Shorten it and save again."));
    }
}

// A norm left half-typed in the material norm window does not hold the pay norm window:
// the clerk there is asked whether to drop it or go back to it.
void tst_ClerkDayEditors::refusedNormOfOneWindowDoesNotHoldAnother()
{
    Register r(normSeed("1.5") + u"INSERT INTO window_group(name) VALUES ('Глухое');\n"_s);
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    TfDBData &d = *r.data;
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer; // to the question in the pay norm window
        int trade; // the trade current afterwards
        const char *active; // the window in front afterwards
        bool pending; // the half-typed norm still there
    } cases[] = {
        {"dropped", QMessageBox::Yes, 1, "fApartmentWindowWorkmanSalary", false},
        {"gone back to", QMessageBox::No, 0, "fApartmentWindowMaterial", true},
    };
    for (const auto &c : cases) {
        d.qWorkmanGroup->first();
        auto &norms = open<TfApartmentWindowMaterial>(r, "N16", "fApartmentWindowMaterial");
        QTest::mouseClick(norms.tbAddAPWGM, Qt::LeftButton);
        activate(*fMainForm, norms.DBGridEh3);
        typeIntoCell(norms.DBGridEh3, d.qApartmentWindowMaterial->recNo(), 1, u"3"_s);
        // In its own window the row is refused by Enter and stops the move to another kind,
        // as ever.
        {
            ScriptedDialogs dialogs;
            dialogs.error(u"Выберите материал"_s).error(u"Выберите материал"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(d.qApartmentWindowMaterial->state() == db::Dataset::State::Insert);
            QVERIFY(d.qApartmentWindowMaterial->isModified());
            d.qApartmentPlanning->first();
            const int kinds = d.qWindowGroup->recNo();
            ui::guarded([&] { d.qWindowGroup->moveTo(kinds == 0 ? 1 : 0); });
            QCOMPARE(d.qWindowGroup->recNo(), kinds);
            QVERIFY2(dialogs.allAnswered(), c.name);
        }

        auto &pay = open<TfApartmentWindowWorkmanSalary>(r, "N21", "fApartmentWindowWorkmanSalary");
        ScriptedDialogs dialogs;
        dialogs.question(u"Выберите материал"_s, c.answer);
        clickRow(pay.DBGridEh1, 1);
        QVERIFY2(dialogs.allAnswered(), qPrintable(dialogs.texts().join(u" | "_s)));
        QCOMPARE(d.qWorkmanGroup->recNo(), c.trade);
        QCOMPARE(fMainForm->MdiArea->activeSubWindow()->widget()->objectName(),
                 QLatin1String(c.active));
        QCOMPARE(d.qApartmentWindowMaterial->isEditing(), c.pending);
        QCOMPARE(r.scalar(u"SELECT COUNT(*) FROM apartment_window_material"_s).toInt(), 1);
        if (d.qApartmentWindowMaterial->isEditing())
            d.qApartmentWindowMaterial->cancel();
    }
}

// A position goes to a kind once: the second assignment is refused, in both layouts.
void tst_ClerkDayEditors::positionAssignedOnceToAKind()
{
    Register r(normSeed("1.5")
               + u"INSERT INTO size_position(name, xpos, ypos, angle) VALUES"
                 " ('Высота', 30, 40, 90);\n"_s);
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    TfDBData &d = *r.data;
    struct Layout
    {
        const char *item;
        const char *name;
        const char *addButton;
        db::Dataset *rows;
        const char *table;
        const char *refusal;
    };
    const Layout layouts[] = {
        {"N30", "fWindowGroupSizePosition", "tbAddWindowGroupSizePosition",
         d.qWindowGroupSizePosition, "window_group_size_position", "уже назначена этому виду окна"},
        {"N29", "fOtlivGroupSizePosition", "tbAddOtlivGroupSizePosition", d.qOtlivGroupSizePosition,
         "otliv_group_size_position", "уже назначена этому виду отлива"},
    };
    for (const Layout &l : layouts) {
        auto &w = open<SizePositionLayout>(r, l.item, l.name);
        const struct
        {
            int position;
            bool refused;
            int stored; // assignments of the kind on the server afterwards
        } steps[] = {{1, true, 1}, {2, false, 2}, {2, true, 2}};
        for (const auto &s : steps) {
            ScriptedDialogs dialogs;
            QTest::mouseClick(w.findChild<QToolButton *>(QLatin1String(l.addButton)),
                              Qt::LeftButton);
            l.rows->fieldByName(u"SizePositionId"_s).setValue(s.position);
            if (s.refused)
                dialogs.error(QString::fromUtf8(l.refusal));
            activate(*fMainForm, w.DBGridEh2);
            QTest::keyClick(w.DBGridEh2, Qt::Key_Return);
            QVERIFY2(dialogs.allAnswered(), l.name);
            QCOMPARE(r.scalar(u"SELECT COUNT(*) FROM "_s + QLatin1String(l.table)
                              + u" WHERE IsDeleted = 0"_s)
                         .toInt(),
                     s.stored);
            QCOMPARE(l.rows->isEditing(), s.refused);
            if (l.rows->isEditing())
                l.rows->cancel();
        }
    }
}

// Options placed on the window picture, as the clerk places, changes and deletes them in
// the register's material panel: the stored placements and the drawing the window grid
// paints follow each step at once; a drip edge's drawing shows its own first value
// wherever the clerk stands among its values.
void tst_ClerkDayEditors::optionsFollowTheirMaterialRows()
{
    QImage red(11, 11, QImage::Format_RGB32);
    red.fill(Qt::red);
    Register r(registertest::seed()
               + u"INSERT INTO material(name, IsMaterial, IsPodokonnik, IsOtliv) VALUES"
                 " ('Ручка', 1, 0, 0);\n"
                 "INSERT INTO agreement_window_otliv_size_position(AgreementWindowOtlivId,"
                 " SizePositionId, value) VALUES (1, 1, '10'), (1, 1, '2000');\n"_s);
    QVERIFY(r.run->started);
    TfDBData &d = *r.data;
    d.connection()->execute(u"UPDATE `window` SET WindowImage = :p"_s,
                            {{u"p"_s, WriteBitmapFile(Bitmap(60, 100))}});
    d.connection()->execute(u"INSERT INTO window_option(MaterialId, OptionImage) VALUES (2, :p)"_s,
                            {{u"p"_s, WriteBitmapFile(Bitmap(red))}});
    for (db::Dataset *catalog : {d.qWindow, d.qWindowOption}) {
        catalog->close();
        catalog->open();
    }
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    r.moveToContract(1);
    db::Dataset &materials = *d.qAgreementWindowMaterial;
    ui::DBGrid *grid = r.window->fcAgreementWindowMaterial1->DBGridEh2;

    // The material of the row the clerk works on, posted by Enter in the panel; a press on
    // the picture when the option is asked for.
    const auto enter = [&](int materialId) {
        if (!materials.isEditing())
            materials.edit();
        materials.fieldByName(u"MaterialId"_s).setValue(materialId);
        if (materials.state() == db::Dataset::State::Insert)
            materials.fieldByName(u"value"_s).setValue(u"1"_s);
        QTest::keyClick(grid, Qt::Key_Return);
    };
    const struct
    {
        const char *name;
        std::function<void()> step;
        std::optional<QPoint> press; // asked for the option's point
        const char *stored; // live placements on the server: "x,y"
        std::optional<QPoint> drawn; // the option's centre on the drawing (picture + 13)
        std::optional<QPoint> gone; // where no option shows any more
    } steps[] = {
        {"a new row of the option's material",
         [&] {
             QTest::mouseClick(r.window->fcAgreementWindowMaterial1->tbAddAgreementWindowMaterial,
                               Qt::LeftButton);
             enter(2);
         },
         QPoint(40, 30), "40,30", QPoint(53, 43), std::nullopt},
        {"the row made a plain material", [&] { enter(1); }, std::nullopt, "", std::nullopt,
         QPoint(53, 43)},
        {"the option's material again", [&] { enter(2); }, QPoint(20, 60), "20,60", QPoint(33, 73),
         QPoint(53, 43)},
        {"the row deleted",
         [&] {
             QTest::mouseClick(r.window->fcAgreementWindowMaterial1->tbDelAgreementWindowMaterial,
                               Qt::LeftButton);
         },
         std::nullopt, "", std::nullopt, QPoint(33, 73)},
    };
    for (const auto &s : steps) {
        ScriptedDialogs dialogs;
        dialogs.allow(ui::DialogKind::Question, ui::DialogAnswer::pressed(QMessageBox::Yes));
        if (s.press)
            dialogs.window(u"fWindowImage"_s, [point = *s.press](QDialog &dialog) {
                QLabel *image = static_cast<TfWindowImage &>(dialog).Image1;
                QMouseEvent down(QEvent::MouseButtonPress, QPointF(point),
                                 image->mapToGlobal(QPointF(point)), Qt::LeftButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(image, &down);
            });
        s.step();
        QVERIFY2(dialogs.allAnswered(), s.name);
        QCOMPARE(
            r.scalar(u"SELECT GROUP_CONCAT(CONCAT(xpos, ',', ypos)) FROM"
                     " agreement_window_option WHERE IsDeleted = 0 AND AgreementWindowId = 1"_s)
                .toString(),
            QString::fromUtf8(s.stored));
        // What the window grid paints for the window, without moving anywhere.
        QCOMPARE(d.qAgreementWindow->recNo(), 0);
        const Bitmap drawing = d.WindowDrawingForRow(0);
        QCOMPARE(drawing.size(), QSize(86, 126));
        if (s.drawn)
            QVERIFY2(drawing.pixel(s.drawn->x(), s.drawn->y()) == qRgb(255, 0, 0), s.name);
        if (s.gone)
            QVERIFY2(drawing.pixel(s.gone->x(), s.gone->y()) == Bitmap::White, s.name);
    }

    // The drip edge is drawn with its first value wherever the clerk stands among its values.
    db::Dataset &values = *d.qAgreementWindowOtlivSizePosition;
    QCOMPARE(values.recordCount(), 2);
    values.first();
    const Bitmap first = d.OtlivDrawingForRow(d.qAgreementWindowOtliv->recNo());
    values.last();
    QCOMPARE(d.OtlivDrawingForRow(d.qAgreementWindowOtliv->recNo()), first);
    QCOMPARE(d.ComposeOtlivDrawing(), first);
}

// A picture the server would not take is refused before it is sent, naming the file and
// the limit the server said at login; the connection stays, and a picture that fits goes
// in. The server is set to a small limit for the login of this one program only.
void tst_ClerkDayEditors::pictureAboveTheServersLimitIsRefused()
{
    std::unique_ptr<Register> r;
    {
        db::Connection admin;
        admin.settings() = testsupport::serverSettings();
        admin.open();
        const qint64 usual
            = admin.execute(u"SELECT @@GLOBAL.max_allowed_packet"_s).rows.at(0).at(0).toLongLong();
        // The servers we set up take the largest picture the catalogs allow (48 MB).
        QVERIFY2(usual >= 64 * 1024 * 1024, qPrintable(QString::number(usual)));
        admin.execute(u"SET GLOBAL max_allowed_packet = 1048576"_s);
        const auto restore = qScopeGuard(
            [&] { admin.execute(u"SET GLOBAL max_allowed_packet = "_s + QString::number(usual)); });
        r = std::make_unique<Register>();
    }
    QVERIFY(r->run->started);
    TfDBData &d = *r->data;
    QCOMPARE(d.connection()->packetLimit(), 1024 * 1024);
    QVERIFY(r->showInMainWindow());

    QTemporaryDir dir;
    const auto png = [&dir](const char *name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(20, 40, 200));
        const QString file = dir.filePath(QLatin1String(name));
        if (!image.save(file, "PNG"))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    };
    auto &catalog = r->run->program->Windows.get<TfWindow>(u"fWindow"_s);
    fMainForm->ShowWindow(u"fWindow"_s);
    const struct
    {
        const char *file;
        int width, height; // as a 24-bit bitmap: about 3 bytes a point
        const char *refusal; // empty: stored
        int pictures; // on the server afterwards
    } steps[] = {
        {"photo.png", 700, 600, "«photo.png» слишком велико для сервера", 1},
        {"small.png", 400, 300, "", 2},
    };
    const int reconnects = d.connection()->reconnectCount();
    for (const auto &s : steps) {
        const QString file = png(s.file, s.width, s.height);
        ScriptedDialogs dialogs;
        dialogs.window(u"fAddWindow"_s, [&](QDialog &dialog) {
            auto &add = static_cast<PictureEntryDialog &>(dialog);
            add.DBLookupComboboxEh1->chooseRow(0);
            dialogs.openFiles({file});
            if (*s.refusal)
                dialogs.error(QString::fromUtf8(s.refusal));
            QTest::mouseClick(add.Image1, Qt::LeftButton);
            QCOMPARE(add.Button1->isEnabled(), !*s.refusal);
            (add.Button1->isEnabled() ? add.Button1 : add.Button2)->click();
        });
        QTest::mouseClick(catalog.ToolButton1, Qt::LeftButton);
        QVERIFY2(dialogs.allAnswered(), s.file);
        if (*s.refusal)
            QVERIFY2(dialogs.texts().join(u"|"_s).contains(u"1,0 МБ"_s),
                     qPrintable(dialogs.texts().join(u"|"_s)));
        QCOMPARE(r->scalar(u"SELECT COUNT(*) FROM `window` WHERE IsDeleted = 0"_s).toInt(),
                 s.pictures);
    }
    QCOMPARE(d.connection()->reconnectCount(), reconnects);
}

QTEST_MAIN(tst_ClerkDayEditors)
#include "tst_clerkday_editors.moc"
