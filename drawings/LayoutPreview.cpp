/*
 * Shows what the compose callback returns in a label inside a scroll area. Signals of the watched
 * datasets meet in schedule(), which queues a single refresh() on the event loop, while
 * showEvent() calls refresh() at once. A failed composition leaves m_image null and its message in
 * the label.
 */
#include "drawings/LayoutPreview.h"

#include "drawings/ImageTools/Bitmap.h"
#include "platform/db/Dataset.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

LayoutPreview::LayoutPreview(std::function<Bitmap()> compose, QWidget *parent)
    : QScrollArea(parent)
    , m_compose(std::move(compose))
    , m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(true);
    m_label->setContentsMargins(4, 4, 4, 4);
    setWidget(m_label);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
}

void LayoutPreview::watch(db::Dataset *dataset)
{
    for (auto signal : {&db::Dataset::rowInserted, &db::Dataset::rowRemoved,
                        &db::Dataset::rowChanged, &db::Dataset::currentChanged})
        connect(dataset, signal, this, [this] { schedule(); });
    connect(dataset, &db::Dataset::reset, this, [this] { schedule(); });
}

void LayoutPreview::schedule()
{
    // Changes made while hidden can be dropped, because showEvent() composes afresh.
    if (m_scheduled || !isVisible())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before composing, so that a change arriving during refresh() can queue another
        // run, and an exception cannot leave the flag set.
        m_scheduled = false;
        refresh();
    });
}

void LayoutPreview::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    refresh();
}

void LayoutPreview::refresh()
{
    try {
        m_image = m_compose().image();
        m_label->setPixmap(QPixmap::fromImage(m_image));
    } catch (const std::exception &e) {
        m_image = QImage();
        m_label->setText(
            QStringLiteral("Изображение не читается: %1").arg(QString::fromUtf8(e.what())));
    }
}

QString LayoutPreview::errorText() const
{
    return m_image.isNull() ? m_label->text() : QString();
}
