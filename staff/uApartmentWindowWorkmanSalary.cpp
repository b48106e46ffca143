#include "staff/uApartmentWindowWorkmanSalary.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"
#include "staff/StaffWidgets.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfApartmentWindowWorkmanSalary *fApartmentWindowWorkmanSalary = nullptr;

TfApartmentWindowWorkmanSalary::TfApartmentWindowWorkmanSalary(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fApartmentWindowWorkmanSalary"));
    setWindowTitle(QStringLiteral("Сотрудники - Зарплата"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(592, 547);

    GroupBox1 = staffwidgets::groupBox(this, "GroupBox1", QStringLiteral("Профессии сотрудников"));
    DBGridEh1 = staffwidgets::masterGrid(GroupBox1, "DBGridEh1", m_data.dWorkmanGroup);

    GroupBox4 = staffwidgets::groupBox(this, "GroupBox4", QStringLiteral("Группы окон"));
    GroupBox4->setFixedHeight(139);
    DBGridEh4 = staffwidgets::masterGrid(GroupBox4, "DBGridEh4", m_data.dWindowGroup);

    GroupBox2 = staffwidgets::groupBox(this, "GroupBox2", QStringLiteral("Планировка"));
    GroupBox2->setFixedHeight(139);
    DBGridEh2 = staffwidgets::masterGrid(GroupBox2, "DBGridEh2", m_data.dApartmentPlanning);

    GroupBox3 = staffwidgets::groupBox(this, "GroupBox3", QStringLiteral("Зарплата"));
    GroupBox3->setFixedHeight(139);
    DBGridEh3
        = staffwidgets::dataGrid(GroupBox3, "DBGridEh3", m_data.dApartmentWindowWorkmanSalary);
    DBGridEh3->setColumns({ui::GridColumn::of(QStringLiteral("value"))});
    tbAPWGWGS = staffwidgets::rowToolBar(GroupBox3, "tbAPWGWGS");
    tbAddAPWGWGS = staffwidgets::addButton(tbAPWGWGS, "tbAddAPWGWGS");
    tbDelAPWGWGS = staffwidgets::delButton(tbAPWGWGS, "tbDelAPWGWGS");
    ui::placeGridAndBar(GroupBox3, DBGridEh3, tbAPWGWGS);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(GroupBox4);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);

    // The buttons add and delete pay rows as the material norm window's buttons do.
    ui::connectGuarded(tbAddAPWGWGS, &QToolButton::clicked, this, [this] { tbAddAPWGWGSClick(); });
    ui::connectGuarded(tbDelAPWGWGS, &QToolButton::clicked, this, [this] { tbDelAPWGWGSClick(); });

    if (!fApartmentWindowWorkmanSalary)
        fApartmentWindowWorkmanSalary = this;
}

TfApartmentWindowWorkmanSalary::~TfApartmentWindowWorkmanSalary()
{
    // The comparison keeps an unpublished instance from clearing another one's pointer.
    if (fApartmentWindowWorkmanSalary == this)
        fApartmentWindowWorkmanSalary = nullptr;
}

void TfApartmentWindowWorkmanSalary::tbAddAPWGWGSClick()
{
    m_data.AddRecord(m_data.dApartmentWindowWorkmanSalary);
    // The focus leaves the button for the grid, so the pay can be typed into the new row at once.
    DBGridEh3->setFocus();
}

void TfApartmentWindowWorkmanSalary::tbDelAPWGWGSClick()
{
    m_data.DelRecord(m_data.dApartmentWindowWorkmanSalary);
}
