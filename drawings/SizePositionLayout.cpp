#include "drawings/SizePositionLayout.h"

#include "data/uDBData.h"
#include "drawings/ImageTools/Bitmap.h"
#include "drawings/LayoutPreview.h"
#include "drawings/MeasureMarks.h"
#include "drawings/PictureCatalog.h"
#include "drawings/PositionEditor.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

SizePositionLayout::SizePositionLayout(TfDBData &data, Setup setup, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
    , m_setup(std::move(setup))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.title);
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(760, 520);

    GroupBox1 = new QGroupBox(m_setup.kindsTitle, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBGridEh1 = new ui::DBGrid(GroupBox1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEh1->setDataSource(m_setup.kinds);
    if (m_setup.listColumns)
        DBGridEh1->setColumns({ui::GridColumn::of(QStringLiteral("name"))});
    auto *kindsLayout = new QVBoxLayout(GroupBox1);
    kindsLayout->setContentsMargins(2, 2, 2, 2);
    kindsLayout->addWidget(DBGridEh1);

    GroupBox3 = new QGroupBox(QStringLiteral("Раскладка на изображении"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    Preview = new LayoutPreview(m_setup.compose, GroupBox3);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setToolTip(QStringLiteral("Первое изображение вида с названиями его позиций там, "
                                       "где будут их размеры"));
    auto *layoutLayout = new QVBoxLayout(GroupBox3);
    layoutLayout->setContentsMargins(2, 2, 2, 2);
    layoutLayout->addWidget(Preview, 1);
    if (m_setup.editPositions) {
        Position = new PositionEditor(m_data.dSizePosition, GroupBox3);
        layoutLayout->addWidget(Position);
    } else {
        auto *note = new QLabel(QStringLiteral("Размер отлива пишется в левом верхнем углу "
                                               "рисунка; места позиций здесь не действуют."),
                                GroupBox3);
        note->setWordWrap(true);
        layoutLayout->addWidget(note);
    }
    if (m_setup.measureKind) {
        Marks = new MeasureMarks(m_data, SizeMeasures::Kind(m_setup.measureKind), m_setup.kinds,
                                 m_setup.assignments, GroupBox3);
        layoutLayout->addWidget(Marks);
    }

    auto *upper = new QSplitter(Qt::Horizontal, this);
    upper->addWidget(GroupBox1);
    upper->addWidget(GroupBox3);
    upper->setStretchFactor(0, 1);
    upper->setStretchFactor(1, 2);

    GroupBox2 = new QGroupBox(QStringLiteral("Размеры позиции"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setFixedHeight(m_setup.assignmentsHeight);
    DBGridEh2 = new ui::DBGrid(GroupBox2);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setFitColumns(true);
    DBGridEh2->setDropDownShowTitles(true);
    DBGridEh2->setDropDownSizable(true);
    DBGridEh2->setEditButtonsAlwaysShown(true);
    DBGridEh2->setDataSource(m_setup.assignments);
    if (m_setup.listColumns)
        DBGridEh2->setColumns({ui::GridColumn::of(QStringLiteral("SizePositionName"))});
    const AddDeleteBar bar
        = buildAddDeleteBar(GroupBox2, m_setup.barName, m_setup.addName, m_setup.delName);
    m_bar = bar.bar;
    m_add = bar.add;
    m_del = bar.del;
    auto *lowerLayout = new QHBoxLayout(GroupBox2);
    lowerLayout->setContentsMargins(2, 2, 2, 2);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(DBGridEh2, 1);
    lowerLayout->addWidget(m_bar);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(upper, 1);
    outer->addWidget(GroupBox2);

    ui::connectGuarded(m_add, &QToolButton::clicked, this, [this] { addAssignment(); });
    ui::connectGuarded(m_del, &QToolButton::clicked, this, [this] { deleteAssignment(); });

    db::Dataset *assignments = m_setup.assignments->dataset();
    for (db::Dataset *read : {m_setup.kinds->dataset(), assignments, m_data.qSizePosition,
                              m_data.qWindow, m_data.qOtliv})
        Preview->watch(read);

    if (Position) {
        // The position edited is the one of the current assignment, while the window shows.
        const auto follow = [this] {
            if (!isVisible())
                return;
            ui::guarded(
                [this] {
                    db::Dataset *a = m_setup.assignments->dataset();
                    const bool has = a->isActive() && !a->isEmpty();
                    Position->showPosition(
                        has ? a->fieldByName(QStringLiteral("SizePositionId")).value()
                            : QVariant());
                },
                this);
        };
        connect(assignments, &db::Dataset::currentChanged, this, follow);
        connect(assignments, &db::Dataset::reset, this, follow);
        connect(assignments, &db::Dataset::rowChanged, this, follow);
    }
}

SizePositionLayout::~SizePositionLayout() = default;

void SizePositionLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Assignments may have moved while the window was hidden and the signals were ignored, so the
    // key is read afresh here.
    if (Position) {
        db::Dataset *a = m_setup.assignments->dataset();
        ui::guarded(
            [&] {
                Position->showPosition(
                    a->isActive() && !a->isEmpty()
                        ? a->fieldByName(QStringLiteral("SizePositionId")).value()
                        : QVariant());
            },
            this);
    }
}

void SizePositionLayout::addAssignment()
{
    m_data.AddRecord(m_setup.assignments);
    // The click left the focus on the button side; moving it to the grid lets the user go on in
    // the new row.
    DBGridEh2->setFocus();
}

void SizePositionLayout::deleteAssignment()
{
    m_data.DelRecord(m_setup.assignments);
}
