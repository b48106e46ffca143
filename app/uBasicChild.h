#pragma once

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfDBData;

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
}

// The one window that edits every simple catalog: a grid of the catalog's shown fields
// and an add and a delete button. The main menu re-targets it with ShowCatalog.
class TfBasicChild : public QWidget
{
    Q_OBJECT
public:
    explicit TfBasicChild(TfDBData &data, QWidget *parent = nullptr);
    ~TfBasicChild() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh;
    QToolBar *tbBasicChild;
    QToolButton *tbbAddBasicChild;
    QToolButton *tbbDelBasicChild;

    // Every caller passes the same text for the caption and the title. A text typed into
    // the grid that its column refuses keeps the catalog shown until it is corrected.
    void ShowCatalog(const QString &caption, const QString &title, db::DataSource *source);

    void tbbAddBasicChildClick();
    void tbbDelBasicChildClick();

private:
    TfDBData &m_data;
};

extern TfBasicChild *fBasicChild;
