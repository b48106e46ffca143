/*
 * Keeps the keys of one kind's catalog rows with a chosen position among them, and puts four
 * navigation buttons over that list. A new kind or a change signalled by the catalog's dataset
 * leads to rebuild(), which reads the keys again and emits `changed`. The buttons reach moveTo(),
 * which emits the same signal when the position moves. The navigator answers `changed` by enabling
 * or greying its buttons. The picture itself is not kept: picture() reads it from the catalog by
 * the chosen key at each call.
 */
#include "agreements/CatalogPictures.h"

#include "drawings/ImageTools/ImageTools.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/EditButton.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <algorithm>

TCatalogPictures::TCatalogPictures(db::DataSource &catalog, QString keyField, QString kindField,
                                   QString imageField, QObject *parent)
    : QObject(parent)
    , m_catalog(&catalog)
    , m_keyField(std::move(keyField))
    , m_kindField(std::move(kindField))
    , m_imageField(std::move(imageField))
{
    // The signals are taken from the dataset the source has at this moment, whereas rebuild() asks
    // the source for its dataset each time.
    if (db::Dataset *ds = catalog.dataset()) {
        // Pictures added, deleted, moved to another kind or reread in the catalog window
        // change what is offered.
        connect(ds, &db::Dataset::reset, this, [this] { rebuild(); });
        connect(ds, &db::Dataset::rowInserted, this, [this] { rebuild(); });
        connect(ds, &db::Dataset::rowRemoved, this, [this] { rebuild(); });
        connect(ds, &db::Dataset::rowChanged, this, [this] { rebuild(); });
    }
}

void TCatalogPictures::setKind(const QVariant &kind)
{
    if (!db::sameKey(kind, m_kind)) {
        m_kind = kind;
        m_position = -1; // the first picture of the new kind
    }
    // Runs for an unchanged kind too, so listeners get `changed` and redraw after every call.
    rebuild();
}

void TCatalogPictures::rebuild()
{
    // Must be read before the list is cleared, because key() looks the position up in m_keys.
    const QVariant chosen = key();
    m_keys.clear();
    db::Dataset *ds = m_catalog ? m_catalog->dataset() : nullptr;
    if (ds && ds->isActive() && !m_kind.isNull()) {
        const int keyIndex = ds->fieldByName(m_keyField).index();
        const int kindIndex = ds->fieldByName(m_kindField).index();
        for (int r = 0; r < ds->rawRowCount(); ++r) {
            const QVariant pictureKey = ds->rowValue(r, keyIndex);
            // A row without a key is left out: a null key means "nothing chosen" in key() and
            // picture().
            if (!pictureKey.isNull() && db::sameKey(ds->rowValue(r, kindIndex), m_kind))
                m_keys.push_back(pictureKey);
        }
    }
    const auto it = std::find_if(m_keys.begin(), m_keys.end(),
                                 [&chosen](const QVariant &k) { return db::sameKey(k, chosen); });
    // The choice follows the key, not the position. With keys 4, 7, 9 and 7 chosen the position is
    // 1; when row 4 goes, the list is 7, 9 and the position becomes 0, still on 7. When 7 itself
    // goes, the position falls back to 0, on key 4. An empty list gives -1.
    m_position = it != m_keys.end() ? int(it - m_keys.begin()) : (m_keys.empty() ? -1 : 0);
    // Emitted even when the position stays the same, since the row behind the key may hold another
    // picture now.
    Q_EMIT changed();
}

void TCatalogPictures::moveTo(int position)
{
    if (m_keys.empty())
        return;
    // The empty list has returned above, so the upper bound is at least 0, as std::clamp requires.
    // With 3 pictures, next() at position 2 asks for 3, gets 2 and ends without a signal.
    const int target = std::clamp(position, 0, count() - 1);
    if (target == m_position)
        return;
    m_position = target;
    Q_EMIT changed();
}

void TCatalogPictures::first()
{
    moveTo(0);
}

void TCatalogPictures::prior()
{
    moveTo(m_position - 1);
}

void TCatalogPictures::next()
{
    moveTo(m_position + 1);
}

void TCatalogPictures::last()
{
    // For an empty list this passes -1, which moveTo() ignores.
    moveTo(count() - 1);
}

QVariant TCatalogPictures::key() const
{
    return m_position >= 0 && m_position < count() ? m_keys[size_t(m_position)] : QVariant();
}

Bitmap TCatalogPictures::picture() const
{
    const QVariant k = key();
    // The QPointer turns null when the data source is destroyed; the tiny bitmap still gives the
    // caller something to draw.
    if (!m_catalog || k.isNull())
        return Bitmap(1, 1);
    return PictureFromRowByKey(*m_catalog, m_keyField, k.toString(), m_imageField);
}

TCatalogPicturesNavigator::TCatalogPicturesNavigator(TCatalogPictures &pictures, QWidget *parent)
    : QWidget(parent)
    , m_pictures(pictures)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order must be that of the enum Button: the index is cast to Button below and
    // updateButtons() addresses the buttons by number.
    const struct
    {
        ui::Glyph glyph;
        const char *name;
    } buttons[] = {{ui::Glyph::First, "First"},
                   {ui::Glyph::Prior, "Prior"},
                   {ui::Glyph::Next, "Next"},
                   {ui::Glyph::Last, "Last"}};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(buttons[i].name));
        button->setIcon(ui::glyphIcon(buttons[i].glyph));
        button->setIconSize(QSize(16, 16));
        // A click on the navigator leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(button);
        m_buttons[i] = button;
        const Button which = Button(i);
        connect(button, &QToolButton::clicked, this, [this, which] {
            switch (which) {
            case Button::First:
                m_pictures.first();
                break;
            case Button::Prior:
                m_pictures.prior();
                break;
            case Button::Next:
                m_pictures.next();
                break;
            case Button::Last:
                m_pictures.last();
                break;
            }
            Q_EMIT clicked();
        });
    }
    connect(&m_pictures, &TCatalogPictures::changed, this, [this] { updateButtons(); });
    // No `changed` need come after construction, so the buttons get their first state here.
    updateButtons();
}

void TCatalogPicturesNavigator::updateButtons()
{
    const int at = m_pictures.position();
    const int n = m_pictures.count();
    // With 3 pictures at position 0 the last two buttons are enabled; with one picture, or none
    // (position -1), all four are disabled.
    m_buttons[0]->setEnabled(at > 0);
    m_buttons[1]->setEnabled(at > 0);
    m_buttons[2]->setEnabled(at >= 0 && at < n - 1);
    m_buttons[3]->setEnabled(at >= 0 && at < n - 1);
}
