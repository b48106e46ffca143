#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TCatalogPictures;
class TCatalogPicturesNavigator;
class TfDBData;

namespace db {
class DataSource;
}
namespace ui {
class DBLookupCombo;
}

// What the window and the drip-edge editor have in common: a row a panel has just appended,
// a kind box, the kind's pictures with their navigator, "Активировать" that writes the row
// once, "Далее" that keeps it and "Отмена" that takes it back (a written row is deleted, a
// row never written is cancelled, so no empty row stays behind).
class TPictureRowEditor : public QDialog
{
    Q_OBJECT
public:
    QLabel *Label1;
    ui::DBLookupCombo *DBLookupComboboxEh1; // the kind, bound to no field
    QGroupBox *GroupBox1; // "Изображение"
    QLabel *Image1;
    TCatalogPicturesNavigator *DBNavigator1;
    QPushButton *Button1; // "Активировать"
    QPushButton *Button2; // "Далее"
    QPushButton *Button3; // "Отмена"

    // The pictures of the chosen kind: a view of the picture catalog of the dialog's own.
    TCatalogPictures *Pictures;

    // The row has been written by "Активировать".
    bool Written = false;

    virtual void FormShow();
    void DBLookupComboboxEh1Change();
    void DBNavigator1Click();
    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;
    void Button3Click();

protected:
    // Where the kinds and their pictures are, and the rows the dialog adds to.
    struct Catalog
    {
        QString kindLabel; // "Вид окна:"
        db::DataSource *kinds;
        QString kindKey; // "WindowGroupId", also the pictures' column of their kind
        db::DataSource *pictures;
        QString pictureKey; // "WindowId"
        QString imageField; // "WindowImage"
        db::DataSource *rows; // the dataset the panel appended to
        QString rowKey; // "AgreementWindowId"
    };
    TPictureRowEditor(TfDBData &data, const Catalog &catalog, QWidget *parent);

    // The left column with the kind box and the picture group; the subclass adds its own
    // controls and then "Активировать" (addActivate).
    QVBoxLayout *leftColumn() const { return m_left; }
    void addActivate();

    QVariant currentKind() const;
    // The written row's key (null before "Активировать"), and the buttons that follow it.
    void setWritten(bool written, const QVariant &key = QVariant());
    virtual void writtenChanged() { }

    void showEvent(QShowEvent *event) override;
    void reject() override; // Esc and the system's close: "Отмена" while nothing is written

    TfDBData &m_data;

private:
    void showPicture();

    Catalog m_catalog;
    QVBoxLayout *m_left;
    QVariant m_writtenKey;
};
