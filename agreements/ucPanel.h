#pragma once

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>

class QGroupBox;
class QToolButton;
class TfDBData;

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
struct GridColumn;
} // namespace ui

// The shape every contract panel shares: a group box that fills the panel and bears its
// caption, a grid over one data source of the data module filling the box, and at the
// box's right edge a vertical tool bar of flat buttons (31 x 30, pictures of the image
// list, hints shown). The panels keep no rows: every instance of a panel binds to the
// same data source, so two instances show the same rows.
class TfcPanel : public QWidget
{
    Q_OBJECT
public:
    TfDBData &DBData;
    QGroupBox *GroupBox1;
    QWidget *ToolBar1; // the buttons, one a row, without gaps

    // The panel's grid, whatever its given name.
    ui::DBGrid *grid() const { return m_grid; }

protected:
    TfcPanel(TfDBData &data, const QString &caption, const char *gridName, db::DataSource *source,
             QWidget *parent);

    QToolButton *addButton(const char *name, const QString &hint, int image,
                           std::function<void()> handler);

    // The grid's columns: first one without a field or title showing each row's drawing
    // whole at its own pixel size (`width` wide and 86 high at least, the column widenable),
    // then `rest`, fitted; the drawings follow the data module's changes, and a
    // double-click on one calls `enlarge`.
    void setDrawingColumns(int width, std::function<QImage(int row)> drawing,
                           const QList<ui::GridColumn> &rest, std::function<void()> enlarge);

private:
    ui::DBGrid *m_grid;
};
