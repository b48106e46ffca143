#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;

namespace db {
class DataSource;
class Dataset;
} // namespace db
namespace ui {
class DBEdit;
class FieldLink;
} // namespace ui

// The place and turn of one size position, edited where its label is seen: left and top
// edge, turn, and the two flags. Every figure is written into the position as it is
// typed; Enter or choosing another position stores it.
class PositionEditor : public QGroupBox
{
    Q_OBJECT
public:
    explicit PositionEditor(db::DataSource *positions, QWidget *parent = nullptr);

    // Makes that position the one edited (the catalog's current row); a null key or a
    // position that is not in the catalog leaves the boxes disabled.
    void showPosition(const QVariant &sizePositionId);

    ui::DBEdit *EditX;
    ui::DBEdit *EditY;
    ui::DBEdit *EditAngle;
    QCheckBox *CheckOX;
    QCheckBox *CheckOY;

private:
    QCheckBox *flagBox(const QString &text, const QString &field);
    void postTyped();
    db::Dataset *dataset() const;

    db::DataSource *m_positions;
};
