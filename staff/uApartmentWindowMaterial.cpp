#include "staff/uApartmentWindowMaterial.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"
#include "staff/StaffWidgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfApartmentWindowMaterial *fApartmentWindowMaterial = nullptr;

TfApartmentWindowMaterial::TfApartmentWindowMaterial(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fApartmentWindowMaterial"));
    setWindowTitle(QStringLiteral("Виды окон - Планировка - Материалы"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(480, 478);

    GroupBox1 = staffwidgets::groupBox(this, "GroupBox1", QStringLiteral("Группы окон"));
    GroupBox1->setFixedHeight(177);
    DBGridEh1 = staffwidgets::masterGrid(GroupBox1, "DBGridEh1", m_data.dWindowGroup);

    GroupBox2 = staffwidgets::groupBox(this, "GroupBox2", QStringLiteral("Планировка"));
    GroupBox2->setFixedHeight(136);
    DBGridEh2 = staffwidgets::masterGrid(GroupBox2, "DBGridEh2", m_data.dApartmentPlanning);

    GroupBox3 = staffwidgets::groupBox(this, "GroupBox3", QStringLiteral("Материалы"));
    DBGridEh3 = staffwidgets::dataGrid(GroupBox3, "DBGridEh3", m_data.dApartmentWindowMaterial);
    // The material's name as the norm holds it: at most 25 characters.
    ui::GridColumn material = ui::GridColumn::of(QStringLiteral("MaterialName"));
    material.maxChars = 25;
    DBGridEh3->setColumns({material,
                           ui::GridColumn::of(QStringLiteral("value"))});
    tbAPWGM = staffwidgets::rowToolBar(GroupBox3, "tbAPWGM");
    tbAddAPWGM = staffwidgets::addButton(tbAPWGM, "tbAddAPWGM");
    tbDelAPWGM = staffwidgets::delButton(tbAPWGM, "tbDelAPWGM");
    ui::placeGridAndBar(GroupBox3, DBGridEh3, tbAPWGM);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3, 1);

    ui::connectGuarded(tbAddAPWGM, &QToolButton::clicked, this, [this] { tbAddAPWGMClick(); });
    ui::connectGuarded(tbDelAPWGM, &QToolButton::clicked, this, [this] { tbDelAPWGMClick(); });

    if (!fApartmentWindowMaterial)
        fApartmentWindowMaterial = this;
}

TfApartmentWindowMaterial::~TfApartmentWindowMaterial()
{
    // Only the published instance clears the pointer, so destroying another one leaves it valid.
    if (fApartmentWindowMaterial == this)
        fApartmentWindowMaterial = nullptr;
}

void TfApartmentWindowMaterial::tbAddAPWGMClick()
{
    m_data.AddRecord(m_data.dApartmentWindowMaterial);
    DBGridEh3->setFocus();
}

void TfApartmentWindowMaterial::tbDelAPWGMClick()
{
    m_data.DelRecord(m_data.dApartmentWindowMaterial);
}
