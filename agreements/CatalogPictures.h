#pragma once

#include "drawings/ImageTools/Bitmap.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

class QToolButton;

namespace db {
class DataSource;
}

// The pictures of one kind in a picture catalog, as the window and drip-edge editors choose
// among them: a list of its own of the catalog's rows of that kind, in catalog order, with a
// position of its own. It never filters or moves the catalog, so drawings painted meanwhile
// (which read the same catalog) cannot disturb the choice, nor the choice the drawings.
class TCatalogPictures : public QObject
{
    Q_OBJECT
public:
    // `keyField` names a picture, `kindField` its kind, `imageField` holds the picture.
    TCatalogPictures(db::DataSource &catalog, QString keyField, QString kindField,
                     QString imageField, QObject *parent = nullptr);

    // Offers the pictures of `kind`, the first one chosen; choosing the kind shown already
    // keeps the chosen picture. No pictures are offered for a null kind.
    void setKind(const QVariant &kind);
    QVariant kind() const { return m_kind; }

    void first();
    void prior();
    void next();
    void last();
    int count() const { return int(m_keys.size()); }
    int position() const { return m_position; } // -1 when nothing is chosen

    QVariant key() const; // the chosen picture's key; null when the kind has none
    Bitmap picture() const; // the chosen picture; one white pixel when there is none

Q_SIGNALS:
    void changed(); // another picture is chosen, or the catalog changed under the choice

private:
    void rebuild(); // keeps the chosen picture when it is still among the kind's
    void moveTo(int position);

    QPointer<db::DataSource> m_catalog;
    QString m_keyField;
    QString m_kindField;
    QString m_imageField;
    QVariant m_kind;
    std::vector<QVariant> m_keys; // the kind's pictures, in catalog order
    int m_position = -1;
};

// The first, prior, next and last buttons over a TCatalogPictures, looking like the
// platform's dataset navigator; `clicked` comes after the choice has moved.
class TCatalogPicturesNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last };
    TCatalogPicturesNavigator(TCatalogPictures &pictures, QWidget *parent = nullptr);
    QToolButton *button(Button which) const { return m_buttons[int(which)]; }

Q_SIGNALS:
    void clicked();

private:
    void updateButtons();
    TCatalogPictures &m_pictures;
    QToolButton *m_buttons[4];
};
