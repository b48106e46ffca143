#include "app/uBasicChild.h"

#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfBasicChild *fBasicChild = nullptr;

TfBasicChild::TfBasicChild(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fBasicChild"));
    // Until a catalog is chosen it shows the workmen.
    setWindowTitle(QStringLiteral("Сотрудники"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(588, 415);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    DBGridEh = new ui::DBGrid(GroupBox1);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->setFitColumns(true);
    DBGridEh->setEditButtonsAlwaysShown(true);
    DBGridEh->setDropDownShowTitles(true);
    DBGridEh->setDropDownSizable(true);
    DBGridEh->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEh->setTitleFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));

    tbBasicChild = ui::rowToolBar(GroupBox1, QStringLiteral("tbBasicChild"));
    tbbAddBasicChild = ui::rowButton(tbBasicChild, QStringLiteral("tbbAddBasicChild"),
                                     QStringLiteral("Новый"), ImageList24x24.icon(1));
    tbbDelBasicChild = ui::rowButton(tbBasicChild, QStringLiteral("tbbDelBasicChild"),
                                     QStringLiteral("Удалить"), ImageList24x24.icon(5));

    ui::placeGridAndBar(GroupBox1, DBGridEh, tbBasicChild);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(GroupBox1);

    ui::connectGuarded(tbbAddBasicChild, &QToolButton::clicked, this,
                       [this] { tbbAddBasicChildClick(); });
    ui::connectGuarded(tbbDelBasicChild, &QToolButton::clicked, this,
                       [this] { tbbDelBasicChildClick(); });

    // Until the menu points it at a catalog it shows the workmen.
    DBGridEh->setDataSource(m_data.dWorkman);

    if (!fBasicChild)
        fBasicChild = this;
}

TfBasicChild::~TfBasicChild()
{
    if (fBasicChild == this)
        fBasicChild = nullptr;
}

// Asking for the source already shown skips the commit. The caller is not told of a refusal: the
// main window brings this window up either way, so the refused text comes into view.
void TfBasicChild::ShowCatalog(const QString &caption, const QString &title, db::DataSource *source)
{
    // What is being typed goes to its row before the grid shows another catalog; a text
    // the column refuses keeps this catalog on screen with the text in its cell, to be
    // corrected as the message says.
    if (source != DBGridEh->dataSource() && !DBGridEh->commitEditor())
        return;
    // Caption, title and source change only past the test above, so they keep naming the same
    // catalog.
    setWindowTitle(caption);
    GroupBox1->setTitle(title);
    DBGridEh->setDataSource(source);
}

void TfBasicChild::tbbAddBasicChildClick()
{
    m_data.AddRecord(DBGridEh->dataSource());
    // The click took the focus away from the cells; giving it back lets the user type into the
    // grid at once.
    DBGridEh->setFocus();
}

void TfBasicChild::tbbDelBasicChildClick()
{
    m_data.DelRecord(DBGridEh->dataSource());
}
