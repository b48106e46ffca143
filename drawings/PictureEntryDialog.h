#pragma once

#include "drawings/ImageTools/PictureFile.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class PicturePreview;

namespace db {
class Command;
class DataSource;
class Dataset;
} // namespace db
namespace ui {
class DBLookupCombo;
}

// What the three picture dialogs have in common: the list of what a picture belongs to
// (a window kind, a material, a drip-edge kind), the preview that asks for files, and the
// add and cancel buttons. Each dialog stores through its own server command into its own
// catalog. The dialog is never reset: the list, the preview and the chosen files stay as
// the last use left them.
class PictureEntryDialog : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QString objectName; // "fAddWindow"
        QString title; // what the staff read in the title bar
        QString listLabel; // "Вид окна:"
        QString missingOwner; // said when the list has no current row
        db::DataSource *list = nullptr;
        QString keyField; // of the list dataset
        QString listField;
        db::Dataset *catalog = nullptr; // reopened after an add
        db::Command *command = nullptr;
        QString ownerParam; // "IDWindowGroup"
        QString pictureParam; // "WindowImage"
        QString addText; // "Добавить"
        QString cancelText;
        int clientHeight = 225;
        bool multipleFiles = false; // each file its own row; a new choice starts empty
        bool chooseOnDoubleClick = false;
        TransparentPixels transparent = TransparentPixels::White;
    };

    PictureEntryDialog(Setup setup, QWidget *parent);
    ~PictureEntryDialog() override;

    QLabel *Label2;
    ui::DBLookupCombo *DBLookupComboboxEh1;
    QGroupBox *GroupBox1;
    PicturePreview *Image1;
    QPushButton *Button1;
    QPushButton *Button2;

    // The files of the chooser's last run (for one-file dialogs: of its last successful run).
    const QStringList &chosenFiles() const { return m_files; }

    // Runs the file chooser and loads the first chosen file into the preview.
    void choosePictures();
    // Stores the chosen pictures and closes the dialog; on a failure stays open and says
    // which file failed and how many were stored.
    void addPictures();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVariant owner() const;
    // Refuses, before anything is sent, a picture the server would not take in one
    // statement (its packet limit, read when the connection was made).
    void requireFits(const QString &file, const QByteArray &stored) const;
    void storeOne(const QString &file, const Bitmap &picture, const QVariant &owner);
    Setup m_setup;
    QStringList m_files;
};
