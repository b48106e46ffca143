#include "reports/uReport.h"

#include "data/ImageList24x24.h"
#include "data/ProgramFolders.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfReport *fReport = nullptr;

TfReport::TfReport(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fReport"));
    setWindowTitle(QStringLiteral("Отчеты"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(412, 376);

    GroupBox1 = new QGroupBox(QStringLiteral("Отчеты"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBGridEh5 = new ui::DBGrid(GroupBox1);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->setFitColumns(true);
    DBGridEh5->setEditButtonsAlwaysShown(true);
    DBGridEh5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    tbOperationParamColor = ui::rowToolBar(GroupBox1, QStringLiteral("tbOperationParamColor"));
    tbAddOperationParamColor
        = ui::rowButton(tbOperationParamColor, QStringLiteral("tbAddOperationParamColor"),
                        QStringLiteral("Новый"), ImageList24x24.icon(1));
    tbDelOperationParamColor
        = ui::rowButton(tbOperationParamColor, QStringLiteral("tbDelOperationParamColor"),
                        QStringLiteral("Удалить"), ImageList24x24.icon(5));

    ui::placeGridAndBar(GroupBox1, DBGridEh5, tbOperationParamColor);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(GroupBox1);

    DBGridEh5->setDataSource(m_data.dReport);
    ui::GridColumn file = ui::GridColumn::of(QStringLiteral("FileName"));
    file.button = ui::EditButton::Ellipsis;
    file.onEditButton
        = [this] { ui::guarded([this] { DBGridEh5Columns1EditButtons0Click(); }, this); };
    DBGridEh5->setColumns({ui::GridColumn::of(QStringLiteral("Name")), file});

    ui::connectGuarded(tbAddOperationParamColor, &QToolButton::clicked, this,
                       [this] { tbAddOperationParamColorClick(); });
    ui::connectGuarded(tbDelOperationParamColor, &QToolButton::clicked, this,
                       [this] { tbDelOperationParamColorClick(); });

    if (!fReport)
        fReport = this;
    FormCreate();
}

TfReport::~TfReport()
{
    if (fReport == this)
        fReport = nullptr;
}

void TfReport::FormCreate()
{
    m_initialDir = programReportsFolder();
}

void TfReport::DBGridEh5Columns1EditButtons0Click()
{
    db::Dataset *ds = m_data.qReport;
    // Without an open catalog there is no row to write to, so the chooser is not even opened.
    if (!ds->isActive())
        return;
    // Text still in the cell editor is settled first, before the chosen name goes into the row.
    DBGridEh5->commitEditor();
    const QString path
        = ui::openFileName(this, QString(), m_initialDir,
                           QStringLiteral("Шаблоны отчетов Корваны (*.xml);;Все файлы (*)"));
    // An empty path means the chooser was cancelled, and the row stays as it was.
    if (path.isEmpty())
        return;
    // Only the name is kept: the runner always looks for it in the reports folder. A name
    // longer than the catalog holds would be cut and then never found.
    const QString name = QFileInfo(path).fileName();
    // The length is checked before a row is appended or put into editing, so a refused name leaves
    // no half-started change. With room for 50 characters, a name of 50 passes and one of 51 is
    // refused.
    const int room = ds->fieldByName(QStringLiteral("FileName")).size();
    if (name.size() > room) {
        ui::showError(QStringLiteral("Имя файла «%1» слишком длинное: в каталоге отчетов "
                                     "помещается не больше %2 знаков. Переименуйте файл и "
                                     "выберите его снова.")
                          .arg(name)
                          .arg(room),
                      this);
        return;
    }
    // A stored row takes a value only while it is being edited.
    if (ds->isEmpty())
        ds->append();
    else if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("FileName")).setValue(name);
}

void TfReport::tbAddOperationParamColorClick()
{
    m_data.AddRecord(m_data.dReport);
    // The click took the user to the tool bar; the focus goes back so that the new row can be
    // typed into.
    DBGridEh5->setFocus();
}

void TfReport::tbDelOperationParamColorClick()
{
    m_data.DelRecord(m_data.dReport);
}
