#include "reports/uChangeReport.h"

#include "data/uDBData.h"
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignDocument.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfChangeReport *fChangeReport = nullptr;

TfChangeReport::TfChangeReport(TfDBData &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_data(data)
{
    setObjectName(QStringLiteral("fChangeReport"));
    setWindowTitle(QStringLiteral("Выбор отчета"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(193, 108);

    GroupBox1 = new QGroupBox(QStringLiteral("Выберите отчет:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBLookupComboboxEh1 = new ui::DBLookupCombo(GroupBox1);
    DBLookupComboboxEh1->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
    DBLookupComboboxEh1->setListSource(m_data.dReport);
    DBLookupComboboxEh1->setKeyField(QStringLiteral("ReportId"));
    DBLookupComboboxEh1->setListField(QStringLiteral("Name"));
    auto *box = new QVBoxLayout(GroupBox1);
    box->addWidget(DBLookupComboboxEh1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Button1 = new QPushButton(QStringLiteral("Далее"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(GroupBox1);
    outer->addWidget(line);
    outer->addLayout(buttons);

    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    ShowPreview = [this](TfDBData &d) {
        report::PreviewWindow preview(*d.frxMainReport);
        preview.setObjectName(QStringLiteral("frxPreview"));
        preview.setDocumentName(PrintedName);
        preview.setWindowState(Qt::WindowMaximized);
        ui::execDialog(preview);
    };

    if (!fChangeReport)
        fChangeReport = this;
}

TfChangeReport::~TfChangeReport()
{
    // Only the dialog that holds the pointer clears it, so destroying another one leaves it valid.
    if (fChangeReport == this)
        fChangeReport = nullptr;
}

void TfChangeReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The same dialog object is shown many times; without this the focus could stay on the button
    // pressed last.
    DBLookupComboboxEh1->setFocus();
}

// With the catalog closed or empty there is no row to read, and the button just closes the dialog.
void TfChangeReport::Button1Click()
{
    // The dialog closes whatever the run said, as it always has; a failure was shown.
    if (m_data.qReport->isActive() && !m_data.qReport->isEmpty())
        RunCurrentReport();
    accept();
}

void TfChangeReport::Button2Click()
{
    reject();
}

bool TfChangeReport::RunCurrentReport()
{
    const QString file = QFileInfo(
        m_data.qReport->fieldByName(QStringLiteral("FileName")).asString()).fileName();
    const QString path = QDir(m_data.frxMainDesigner->openFolder).filePath(file);
    report::Engine &engine = *m_data.frxMainReport;
    // A missing template must not look like an empty report.
    if (file.isEmpty() || !QFileInfo(path).isFile()) {
        ui::showError(QStringLiteral("Файл отчета не найден: %1\nПоложите шаблон в папку отчетов "
                                     "или выберите файл этого отчета в окне «Отчеты» "
                                     "(Настройки → Отчеты).")
                          .arg(QDir::toNativeSeparators(path)),
                      this);
        return false;
    }
    const report::LoadResult loaded = engine.loadFromFile(path);
    if (!loaded.ok()) {
        ui::showError(loaded.message, this);
        return false;
    }
    engine.clearDocument();
    if (!engine.prepare()) {
        if (!engine.wasCancelled())
            ui::showError(engine.errorString(), this);
        return false;
    }
    // Named after the build, which stored any tick still pending.
    PrintedName = m_data.PrintedDocumentName(
        m_data.qReport->fieldByName(QStringLiteral("Name")).asString(), QDate::currentDate());
    ShowPreview(m_data);
    return true;
}
