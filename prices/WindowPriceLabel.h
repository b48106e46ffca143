#pragma once

#include "data/PriceData.h"

#include <QLabel>
#include <QPointer>

class QLineEdit;
class TfDBData;

namespace ui {
class DBGrid;
}

// The price of the window being entered, following the sizes as they are typed into the
// window's dimension grid (before they are stored): its own by its list, plus its
// materials, drip edges and installation as stored. Empty while the firm has no list.
class WindowPriceLabel : public QLabel
{
    Q_OBJECT
public:
    WindowPriceLabel(TfDBData &data, ui::DBGrid *sizes, QWidget *parent = nullptr);

    // Reads what the current contract window is priced by (nothing: shows nothing).
    void follow(const QVariant &agreementWindowId);
    // Shows the price for the sizes as they stand now, the cell being typed included.
    void recompute();

private:
    TfDBData &m_data;
    ui::DBGrid *m_sizes;
    // The dimension cell's editor while it is open; kept as an object, so that it can be
    // told apart while it is being destroyed without being taken for a line edit.
    QPointer<QObject> m_typing;
    QVariant m_window;
    WindowPriceBasis m_basis;
};
