#include "agreements/EditorSteps.h"

#include "agreements/CatalogPictures.h"
#include "data/uDBData.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/TabOrder.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

void setupEditorFrame(QDialog &dialog, const QSize &clientSize)
{
    dialog.setModal(true);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFixedSize(clientSize);
}

ui::DBLookupCombo *kindBox(QWidget *parent, const char *name, db::DataSource *kinds,
                           const QString &keyField)
{
    auto *box = new ui::DBLookupCombo(parent);
    box->setObjectName(QLatin1String(name));
    box->setListSource(kinds);
    box->setKeyField(keyField);
    box->setListField(u"name"_s);
    box->setFixedWidth(145);
    return box;
}

ui::DBLookupCombo *fieldLookup(QWidget *parent, const char *name, db::DataSource *rows,
                               const QString &field, db::DataSource *list)
{
    auto *box = new ui::DBLookupCombo(parent);
    box->setObjectName(QLatin1String(name));
    box->setListSource(list);
    // The same name serves as the key column of `list` and as the column written in `rows`, so
    // both datasets must have it.
    box->setKeyField(field);
    box->setListField(u"name"_s);
    box->setDataSource(rows);
    box->setDataField(field);
    box->setFixedWidth(145);
    return box;
}

QGroupBox *pictureGroup(QWidget *parent, TCatalogPictures &pictures, QLabel **image,
                        TCatalogPicturesNavigator **navigator)
{
    auto *group = new QGroupBox(u"Изображение"_s, parent);
    group->setObjectName(u"GroupBox1"_s);
    group->setFixedWidth(145);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 4, 6, 6);
    *image = new QLabel(group);
    (*image)->setObjectName(u"Image1"_s);
    (*image)->setFixedSize(129, 129);
    (*image)->setAlignment(Qt::AlignCenter); // centred, never scaled
    (*image)->setFocusPolicy(Qt::TabFocus);
    *navigator = new TCatalogPicturesNavigator(pictures, group);
    (*navigator)->setObjectName(u"DBNavigator1"_s);
    layout->addWidget(*image, 0, Qt::AlignHCenter);
    // The navigator is already wired to `pictures`, but the image label is not: the caller fills
    // it when the choice changes.
    layout->addWidget(*navigator);
    return group;
}

QPushButton *editorButton(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedWidth(width);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit box
    // would then press one.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *buttonRow(QPushButton *next, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(next);
    row->addWidget(cancel);
    return row;
}

void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    ui::setTabChain(QList<QWidget *>(widgets));
}

QVariant currentKey(const db::Dataset &ds, const QString &field)
{
    // Checked first because a closed or empty dataset has no current row to read a value from.
    if (!ds.isActive() || ds.isEmpty())
        return QVariant();
    return ds.fieldByName(field).value();
}

std::vector<QVariant> layoutOf(db::Dataset &layout, const QString &param, const QVariant &kind)
{
    // No kind is read as the key 0, which no kind has: an empty layout.
    const QVariant key = kind.isNull() ? QVariant(0) : kind;
    // The query is run again just when it is closed or holds another kind. The dataset is closed
    // before its parameter changes, and the reopening loads the rows for the new key.
    if (!layout.isActive() || !db::sameKey(layout.param(param), key)) {
        layout.close();
        layout.setParam(param, key);
        layout.open();
    }
    std::vector<QVariant> positions;
    const int field = layout.fieldIndex(u"SizePositionId"_s);
    for (int r = 0; r < layout.recordCount(); ++r)
        positions.push_back(layout.valueAt(r, field));
    return positions;
}

void postDetails(std::initializer_list<db::Dataset *> datasets)
{
    // Has to come before the loop: the text written by the closing editor can be what makes a row
    // modified, and without it that row would be cancelled below as untouched.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus(); // an open cell editor writes its text into the field
    // Datasets are posted in the order given. If one post throws, the datasets after it are not
    // reached and keep their pending rows.
    for (db::Dataset *ds : datasets) {
        if (!ds->isEditing())
            continue;
        if (ds->isModified())
            ds->post();
        else
            ds->cancel();
    }
}

void takeBack(TfDBData &data, db::DataSource *source, const QString &keyField,
              const QVariant &writtenKey)
{
    db::Dataset &ds = *source->dataset();
    if (writtenKey.isNull()) {
        // A null key means the row was not written, so there is nothing to delete; a dataset no
        // longer inserting is left alone.
        if (ds.state() == db::Dataset::State::Insert)
            ds.cancel();
        return;
    }
    // The current row may have changed since the writing. The deletion below works on the source,
    // so the cursor is first put back on the written row; findRow() gives a raw row number, which
    // is converted to a visible one for moveTo().
    if (!db::sameKey(currentKey(ds, keyField), writtenKey)) {
        const int raw = ds.findRow(keyField, writtenKey);
        if (raw < 0 || ds.visibleRowOfRaw(raw) < 0)
            return; // gone already
        ds.moveTo(ds.visibleRowOfRaw(raw));
    }
    data.DelRecord(source);
}
