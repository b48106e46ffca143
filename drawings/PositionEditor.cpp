/*
 * Edits the position, angle and two flags of one row of the positions dataset. The text boxes and
 * the FieldLink behind each check box work on the dataset's current row, so showPosition() selects
 * a position by moving that row. Typed values stay in the pending edit until Enter calls
 * postTyped() or something else posts them.
 */
#include "drawings/PositionEditor.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

PositionEditor::PositionEditor(db::DataSource *positions, QWidget *parent)
    : QGroupBox(QStringLiteral("Позиция"), parent)
    , m_positions(positions)
{
    setObjectName(QStringLiteral("Position"));
    const auto edit = [this](const char *name, const QString &field) {
        auto *e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(m_positions);
        e->setDataField(field);
        e->setMaximumWidth(60);
        ui::connectGuarded(e, &QLineEdit::returnPressed, this, [this] { postTyped(); });
        return e;
    };
    EditX = edit("EditX", QStringLiteral("xpos"));
    EditY = edit("EditY", QStringLiteral("ypos"));
    EditAngle = edit("EditAngle", QStringLiteral("angle"));
    CheckOX = flagBox(QStringLiteral("ОХ"), QStringLiteral("ox"));
    CheckOX->setObjectName(QStringLiteral("CheckOX"));
    CheckOY = flagBox(QStringLiteral("ОУ"), QStringLiteral("oy"));
    CheckOY->setObjectName(QStringLiteral("CheckOY"));

    const auto row = [this](QWidget *edit, QCheckBox *flag) {
        auto *line = new QHBoxLayout;
        line->addWidget(edit);
        if (flag)
            line->addWidget(flag);
        line->addStretch(1);
        return line;
    };
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Х:"), row(EditX, CheckOX));
    form->addRow(QStringLiteral("У:"), row(EditY, CheckOY));
    form->addRow(QStringLiteral("Угол:"), row(EditAngle, nullptr));
    setToolTip(QStringLiteral("Х и У: левый и верхний край подписи на рисунке с полями по 13 "
                              "точек; угол: 0, 90, 180 или 270"));
    // Nothing can be edited until showPosition() has found a row.
    setEnabled(false);
}

db::Dataset *PositionEditor::dataset() const
{
    return m_positions ? m_positions->dataset() : nullptr;
}

QCheckBox *PositionEditor::flagBox(const QString &text, const QString &field)
{
    auto *box = new QCheckBox(text, this);
    auto *link = new ui::FieldLink(box);
    link->setDataSource(m_positions);
    link->setFieldName(field);
    // The blocker keeps this update from being signalled as a change of the box. The link is a
    // child of the box and lives as long as it does.
    connect(link, &ui::FieldLink::changed, box, [box, link] {
        const QSignalBlocker quiet(box);
        box->setChecked(link->value().toBool());
    });
    // clicked comes from the user's action and not from setChecked(), so showing a value does not
    // write it back. When the write is refused, the box returns to the value the link holds.
    connect(box, &QCheckBox::clicked, box, [box, link](bool on) {
        if (!link->write(on)) {
            const QSignalBlocker quiet(box);
            box->setChecked(link->value().toBool());
        }
    });
    return box;
}

void PositionEditor::showPosition(const QVariant &sizePositionId)
{
    db::Dataset *positions = dataset();
    int row = -1;
    if (positions && positions->isActive() && !sizePositionId.isNull()) {
        // findRow() gives an index among the cached rows, whereas moveTo() and recNo() count
        // visible rows, hence the translation. A position that is not found leaves row at -1.
        const int raw = positions->findRow(QStringLiteral("SizePositionId"), sizePositionId);
        row = raw >= 0 ? positions->visibleRowOfRaw(raw) : -1;
    }
    // Moving the catalog stores what was typed into the position shown before.
    if (row >= 0 && positions->recNo() != row)
        positions->moveTo(row);
    // Without a matching row the dataset stays on its current one, which is some other position;
    // disabling the box keeps the user from editing that by mistake.
    setEnabled(row >= 0);
    setTitle(row >= 0 ? QStringLiteral("Позиция: %1")
                            .arg(positions->fieldByName(QStringLiteral("name")).asString())
                      : QStringLiteral("Позиция"));
}

void PositionEditor::postTyped()
{
    db::Dataset *positions = dataset();
    // Enter without a pending edit does nothing, as does a missing source or dataset.
    if (positions && positions->isEditing())
        positions->post();
}
