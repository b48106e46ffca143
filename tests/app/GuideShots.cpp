#include "tests/app/GuideShots.h"

#include "agreements/CatalogPictures.h"
#include "agreements/uAddAgreementWindow.h"
#include "agreements/uAgreement.h"
#include "agreements/ucAgreement.h"
#include "agreements/ucAgreementWindowOtliv.h"
#include "app/Korvana.h"
#include "app/uMainForm.h"
#include "data/MyConnectDialog.h"
#include "drawings/uWindowImage.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "followup/uClientCard.h"
#include "followup/uDebtors.h"
#include "followup/uFindAgreement.h"
#include "followup/uInstallationEdit.h"
#include "followup/uProductionList.h"
#include "reports/uChangeReport.h"

#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Answers every question and message with Ok; a dialog of the program's own is shown
// without a modal loop, grabbed into the file named for it (if any), then handled as
// said for it (closed by default), so a driven flow can go on into the next dialog.
class GrabbingResponder : public ui::DialogResponder
{
public:
    QString folder;
    QMap<QString, QString> files; // dialog object name -> picture file name
    // A handler may click on into another dialog, so respond can be entered again before it
    // returns.
    QMap<QString, std::function<void(QDialog &)>> then; // what is done after the grab
    QStringList taken;

    ui::DialogAnswer respond(const ui::DialogRequest &request) override
    {
        if (request.kind != ui::DialogKind::Window || !request.dialog) {
            // Said aloud: a message here means a step of the guide went wrong.
            std::fprintf(stderr, "korvana-screenshot: answered Ok to \"%s\"\n",
                         qPrintable(request.text.isEmpty() ? request.title : request.text));
            return ui::DialogAnswer::pressed(QMessageBox::Ok);
        }
        QDialog &dialog = *request.dialog;
        const QString name = dialog.objectName();
        // No window manager places or maximises a window here: the big ones get a size.
        if (name == u"frxPreview" || name == u"frxDesigner")
            dialog.setGeometry(0, 0, 1280, 800);
        // exec() clears the old result, but show() does not; without this a dialog used a second
        // time could carry its earlier answer into finished().
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return ui::DialogAnswer::cancelled();
        // Runs the event loop for a while, so that painting and queued updates are done before the
        // grab.
        QTest::qWait(400);
        // The name is recorded only when the file was written; a failed save therefore ends up
        // among the missing pictures.
        if (files.contains(name) && dialog.grab().save(QDir(folder).filePath(files[name]), "PNG"))
            taken << files[name];
        if (then.contains(name))
            then[name](dialog);
        // A dialog that its handler has closed keeps its own result; one still on the screen is
        // rejected, so the caller sees a cancelled dialog.
        if (dialog.isVisible())
            dialog.reject();
        return ui::DialogAnswer::finished(dialog.result());
    }
};

// Waits 600 ms with the event loop running, then saves the widget. The callers here ignore the
// returned value, because a failure already shows as a name absent from `taken`.
bool grabInto(QWidget &widget, const QString &folder, const QString &file, QStringList &taken)
{
    QTest::qWait(600);
    if (!widget.grab().save(QDir(folder).filePath(file), "PNG"))
        return false;
    taken << file;
    return true;
}

} // namespace

// The editor returned belongs to program.Windows, so the caller may close it but must not delete
// it.
QWidget *enterWindow(TKorvana &program)
{
    TfDBData &d = *program.DBData;
    auto &editor = program.Windows.get<TfAddAgreementWindow>(QStringLiteral("fAddAgreementWindow"));
    if (d.qAgreement->isEmpty()) { // nothing in the register's month: every contract
        // The query is closed before its dates change and opened after, so that it runs again with
        // the wide range.
        d.qAgreement->close();
        d.qAgreement->setParam(QStringLiteral("BeginDate"), QDate(2000, 1, 1));
        d.qAgreement->setParam(QStringLiteral("EndDate"), QDate(2100, 1, 1));
        d.qAgreement->open();
    }
    d.AddRecord(d.dAgreementWindow);
    editor.show();
    // Tries the kinds one by one. A kind without pictures is passed over, and a click that leaves
    // Written false moves on to the next kind.
    for (int kind = 0; kind < d.qWindowGroup->recordCount() && !editor.Written; ++kind) {
        editor.DBLookupComboboxEh1->chooseRow(kind);
        if (editor.Pictures->count() > 0)
            editor.Button1->click();
    }
    if (!editor.Written)
        return nullptr;
    editor.DBLookupComboboxEh2->chooseRow(0);
    editor.DBLookupComboboxEh3->chooseRow(0);
    db::Dataset &sizes = *d.qAgreementWindowSizePosition;
    const int value = sizes.fieldIndex(QStringLiteral("value"));
    for (int row = 0; row < sizes.recordCount(); ++row) {
        sizes.moveTo(row);
        sizes.edit();
        // The sizes repeat every three rows: rows 0, 1 and 2 get 1400, 1100 and 800, and row 3
        // starts again at 1400.
        sizes.field(value).setValue(QString::number(1400 - 300 * (row % 3)));
        sizes.post();
    }
    sizes.first();
    return &editor;
}

QStringList takeGuideShots(TKorvana &program, const QString &folder)
{
    const QStringList wanted = {
        u"login.png"_s, u"register.png"_s, u"contract.png"_s, u"window-editor.png"_s,
        u"option-place.png"_s, u"window-editor-option.png"_s, u"drip-edge.png"_s, u"contract-operations.png"_s, u"window-options.png"_s,
        u"materials.png"_s, u"window-catalog.png"_s, u"material-norms.png"_s,
        u"salary-norms.png"_s, u"expenses.png"_s, u"operations.png"_s, u"reports.png"_s,
        u"report-chooser.png"_s, u"report-preview.png"_s, u"designer.png"_s,
        u"find.png"_s, u"register-state.png"_s, u"client-card.png"_s, u"installation-edit.png"_s,
        u"installations.png"_s, u"debtors.png"_s, u"production.png"_s,
        u"summary.png"_s};
    GrabbingResponder grab;
    grab.folder = folder;
    ui::ScopedDialogResponder install(grab);
    QStringList &taken = grab.taken;
    TfMainForm &main = *program.MainForm;
    const auto open = [&](const char *item) {
        // The main menu's own item: the windows have actions of the same names.
        if (QAction *action = main.MainMenu->findChild<QAction *>(QLatin1String(item)))
            action->trigger();
    };

    // The login dialog, filled in as a user would before pressing "Соединить".
    {
        db::Connection connection;
        db::ConnectionSettings &s = connection.settings();
        s.host = u"server"_s;
        s.port = 3306;
        s.user = u"ivanova"_s;
        MyConnectDialog login(connection);
        login.prepare({u"server"_s, u"10.0.0.7:3307"_s});
        login.Password->setText(u"secret"_s);
        login.show();
        if (QTest::qWaitForWindowExposed(&login))
            grabInto(login, folder, u"login.png"_s, taken);
    }

    open("MenuItem4");
    TfAgreement &agreements = program.Windows.get<TfAgreement>(QStringLiteral("fAgreement"));
    grabInto(main, folder, u"register.png"_s, taken);

    grab.files[u"fAddAgreement"_s] = u"contract.png"_s;
    agreements.fcAgreement1->tbAddAgreementClick();

    if (QWidget *editor = enterWindow(program)) {
        grabInto(*editor, folder, u"window-editor.png"_s, taken);
        // A material that is an extra option: its row asks where it goes on the window.
        TfDBData &d = *program.DBData;
        QVariant option;
        db::Dataset &catalog = *d.qMaterial;
        for (catalog.first(); !catalog.eof() && option.isNull(); catalog.next())
            if (catalog.fieldByName(u"name"_s).asString() == u"Москитная сетка")
                option = catalog.fieldByName(u"MaterialId"_s).value();
        if (!option.isNull()) {
            grab.files[u"fWindowImage"_s] = u"option-place.png"_s;
            grab.then[u"fWindowImage"_s] = [](QDialog &dialog) {
                if (auto *image = qobject_cast<TfWindowImage *>(&dialog))
                    image->Image1MouseDown(QPoint(image->Image1->width() / 2, image->Image1->height() / 3));
            };
            db::Dataset &materials = *d.qAgreementWindowMaterial;
            materials.append();
            materials.fieldByName(u"MaterialId"_s).setValue(option);
            materials.fieldByName(u"value"_s).setValue(u"1"_s);
            materials.post();
            QTest::qWait(300);
            grabInto(*editor, folder, u"window-editor-option.png"_s, taken);
        }
        editor->close();
    }
    QTest::qWait(300);
    grab.files[u"fAddAgreementWindowOtliv"_s] = u"drip-edge.png"_s;
    agreements.fcAgreementWindowOtliv1->tbAddAgreementWindowOtlivClick();

    grab.files[u"fProperties"_s] = u"contract-operations.png"_s;
    agreements.fcAgreement1->ToolButton2Click();

    const std::pair<const char *, QString> windows[] = {
        {"N19", u"window-options.png"_s},  {"N8", u"materials.png"_s},
        {"N10", u"window-catalog.png"_s},  {"N16", u"material-norms.png"_s},
        {"N21", u"salary-norms.png"_s},    {"N15", u"expenses.png"_s},
        {"N2", u"operations.png"_s},       {"N3", u"reports.png"_s},
        {"miSummary", u"summary.png"_s},
    };
    for (const auto &[item, file] : windows) {
        open(item);

        grabInto(main, folder, file, taken);
    }

    // The contract sheet from the register's "Отчет": the chooser, then its preview of the
    // ticked contract.
    open("MenuItem4");
    QTest::qWait(300);
    db::Dataset &contracts = *program.DBData->qAgreement;
    if (contracts.isActive() && !contracts.isEmpty()) {
        contracts.first();
        contracts.edit();
        contracts.fieldByName(u"IsSelected"_s).setValue(true);
        contracts.post();
    }
    grab.files[u"fChangeReport"_s] = u"report-chooser.png"_s;
    grab.files[u"frxPreview"_s] = u"report-preview.png"_s;
    grab.then[u"fChangeReport"_s] = [](QDialog &dialog) {
        if (auto *chooser = qobject_cast<TfChangeReport *>(&dialog))
            chooser->Button1->click();
    };
    agreements.N26->trigger();

    grab.files[u"frxDesigner"_s] = u"designer.png"_s;
    main.N1Click();

    // After signing: the find box with what it found, the contract shown with what is owed
    // and its state, the customer's card, the booking, the week, who owes, the windows.
    open("MenuItem4");
    QTest::qWait(300);
    {
        auto &find = program.Windows.get<TfFindAgreement>(QStringLiteral("fFindAgreement"));
        db::Dataset &clients = *program.DBData->qClient;
        const QString surname = clients.isActive() && !clients.isEmpty()
            ? clients.valueAt(0, clients.fieldIndex(u"FirstName"_s)).toString()
            : u"Белов"_s;
        find.edFindAgreement->setText(surname);
        grab.files[u"fFindAgreement"_s] = u"find.png"_s;
        grab.then[u"fFindAgreement"_s] = [](QDialog &dialog) { dialog.accept(); };
        find.Find(surname);
        grabInto(main, folder, u"register-state.png"_s, taken);
        auto &card = program.Windows.get<TfClientCard>(QStringLiteral("fClientCard"));
        grab.files[u"fClientCard"_s] = u"client-card.png"_s;
        card.ShowForCurrentContract();
        auto &booking = program.Windows.get<TfInstallationEdit>(QStringLiteral("fInstallationEdit"));
        grab.files[u"fInstallationEdit"_s] = u"installation-edit.png"_s;
        booking.EditCurrentContract();
    }
    for (const auto &[item, file] : {std::pair {"miInstallations", u"installations.png"_s},
                                     std::pair {"miDebtors", u"debtors.png"_s},
                                     std::pair {"N31", u"production.png"_s}}) {
        open(item);
        // The windows of the last whole month, so that the list is a full one.
        if (auto *list = program.Windows.find<TfProductionList>(QStringLiteral("fProductionList"));
            list && qstrcmp(item, "N31") == 0) {
            const QDate first = QDate::currentDate().addMonths(-1);
            list->dtBegin->setDate(QDate(first.year(), first.month(), 1));
            list->dtEnd->setDate(QDate(first.year(), first.month(), 1).addMonths(1).addDays(-1));
            list->Reopen();
        }
        grabInto(main, folder, file, taken);
    }

    QStringList missing;
    for (const QString &file : wanted)
        if (!taken.contains(file))
            missing << file;
    return missing;
}
