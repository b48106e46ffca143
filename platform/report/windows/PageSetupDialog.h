#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QSizeF>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report {

// Paper, orientation and margins of a report page, all in millimetres. The size is the
// portrait size of the paper; orientation turns it.
struct PageGeometry
{
    QSizeF paperMm {210, 297};
    bool landscape = false;
    QMarginsF marginsMm {10, 10, 10, 10};

    friend bool operator==(const PageGeometry &, const PageGeometry &) = default;
};

// The page setup dialog of the preview and the designer.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageGeometry &geometry, QWidget *parent = nullptr);

    PageGeometry geometry() const;
    void setGeometry(const PageGeometry &geometry);

    // Named paper sizes offered in the list, portrait, in millimetres.
    struct Paper
    {
        const char *name;
        QSizeF size;
    };
    static const std::vector<Paper> &papers();

private:
    void paperChosen(int index);
    void sizeEdited();

    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_right, *m_top, *m_bottom;
};

} // namespace report
