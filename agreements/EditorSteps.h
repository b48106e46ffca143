#pragma once

// What the window and the drip-edge editor share: their frame, the kind box and the picture
// group, and the steps that read a kind's layout, keep what was typed on "Далее" and take
// a new row back on "Отмена".

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSize;
class QWidget;
class TCatalogPictures;
class TCatalogPicturesNavigator;
class TfDBData;

namespace db {
class DataSource;
class Dataset;
} // namespace db
namespace ui {
class DBLookupCombo;
}

// A modal dialog frame without title-bar buttons, of the given client size.
void setupEditorFrame(QDialog &dialog, const QSize &clientSize);
// The kind list: the `name` of each row of `kinds`, bound to no field (choosing moves the
// kinds' current row), 145 wide.
ui::DBLookupCombo *kindBox(QWidget *parent, const char *name, db::DataSource *kinds,
                           const QString &keyField);
// A lookup box writing `field` of `rows`, listing the `name` of `list` by the same key.
ui::DBLookupCombo *fieldLookup(QWidget *parent, const char *name, db::DataSource *rows,
                               const QString &field, db::DataSource *list);
// The group "Изображение": the picture box (129 x 129, the picture centred, not scaled) and
// the navigator over the kind's pictures.
QGroupBox *pictureGroup(QWidget *parent, TCatalogPictures &pictures, QLabel **image,
                        TCatalogPicturesNavigator **navigator);
QPushButton *editorButton(QWidget *parent, const char *name, const QString &text, int width);
QHBoxLayout *buttonRow(QPushButton *next, QPushButton *cancel);
// The tab order of the controls, first to last.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// The value of `field` in the current row of `ds`; null when it has none.
QVariant currentKey(const db::Dataset &ds, const QString &field);
// The SizePositionId of every row of a kind's layout, in order; the layout is reopened for
// `kind` unless it shows that kind already.
std::vector<QVariant> layoutOf(db::Dataset &layout, const QString &param, const QVariant &kind);
// Hands the text of an open cell editor to its field, then posts each dataset's pending
// row that has changes and drops an untouched new one. A refused post throws and leaves
// the row pending.
void postDetails(std::initializer_list<db::Dataset *> datasets);
// "Отмена": a written row (`writtenKey`) is deleted again; a row never written is cancelled,
// so that no empty row is left behind.
void takeBack(TfDBData &data, db::DataSource *source, const QString &keyField,
              const QVariant &writtenKey);
