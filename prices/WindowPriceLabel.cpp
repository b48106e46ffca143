#include "prices/WindowPriceLabel.h"

#include "data/uDBData.h"
#include "platform/db/Dataset.h"
#include "platform/db/Types.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Guard.h"
#include "prices/PriceTable.h"

#include <QApplication>
#include <QLineEdit>

WindowPriceLabel::WindowPriceLabel(TfDBData &data, ui::DBGrid *sizes, QWidget *parent)
    : QLabel(parent)
    , m_data(data)
    , m_sizes(sizes)
{
    setObjectName(QStringLiteral("WindowPrice"));
    setWordWrap(true);
    setMinimumHeight(fontMetrics().height() * 3);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);

    db::Dataset *values = m_data.qAgreementWindowSizePosition;
    connect(values, &db::Dataset::rowChanged, this, [this] { recompute(); });
    connect(values, &db::Dataset::reset, this, [this] { recompute(); });
    // The cell editor of the grid: every character typed reprices.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        auto *edit = qobject_cast<QLineEdit *>(now);
        if (!edit || !m_sizes || !m_sizes->isAncestorOf(edit) || edit == m_typing)
            return;
        m_typing = edit;
        connect(edit, &QLineEdit::textEdited, this, [this] { recompute(); });
        // The editor is half destroyed when it says so: the price goes back to the values
        // as the grid holds them, without reading the editor.
        connect(edit, &QObject::destroyed, this, [this](QObject *gone) {
            if (m_typing.data() == gone)
                m_typing.clear();
            recompute();
        });
    });
    // Materials, drip edges and installation stored anew change the rest of the price.
    connect(&PriceData::of(m_data), &PriceData::pricesChanged, this, [this] {
        if (!m_window.isNull() && isVisible())
            ui::guarded([this] { follow(m_window); }, this);
    });
}

void WindowPriceLabel::follow(const QVariant &agreementWindowId)
{
    m_window = agreementWindowId;
    m_basis = {};
    PriceData &prices = PriceData::of(m_data);
    if (!agreementWindowId.isNull() && prices.HasPriceLists())
        m_basis = prices.ReadWindowBasis(agreementWindowId);
    recompute();
}

void WindowPriceLabel::recompute()
{
    if (!m_basis.valid || !m_basis.hasPriceLists) {
        clear();
        return;
    }
    const db::Dataset *values = m_data.qAgreementWindowSizePosition;
    const int position = values->fieldIndex(QStringLiteral("SizePositionId"));
    const int value = values->fieldIndex(QStringLiteral("value"));
    QString width, height;
    if (values->isActive() && position >= 0 && value >= 0) {
        const int current = values->recNo();
        auto *typing = qobject_cast<QLineEdit *>(m_typing.data());
        for (int row = 0; row < values->recordCount(); ++row) {
            const QVariant id = values->valueAt(row, position);
            QString text = values->valueAt(row, value).toString();
            if (row == current && typing && m_sizes && m_sizes->isAncestorOf(typing)
                && m_sizes->currentIndex().isValid())
                text = typing->text();
            if (db::sameKey(id, m_basis.widthPositionId))
                width = text;
            if (db::sameKey(id, m_basis.heightPositionId))
                height = text;
        }
    }
    const ListPrice own = listPrice(m_basis, width, height);
    QPalette p = palette();
    if (!own.price) {
        p.setColor(QPalette::WindowText, QColor(180, 0, 0));
        setPalette(p);
        setText(QStringLiteral("Цена окна: —\n%1").arg(own.problem));
        return;
    }
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(p);
    const double total = *own.price + m_basis.otherSum;
    setText(QStringLiteral("Цена окна: %1\n(окно %2, остальное %3)")
                .arg(moneyText(total), moneyText(*own.price), moneyText(m_basis.otherSum)));
}
