#pragma once

#include "platform/report/Template.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace report {

// The template's named styles: font, text colour, fill and frame, which objects take by
// naming the style. Styles are added, renamed and removed here; what became of each style
// the template had (its new name, or removed) is kept so that the objects using it follow.
class StylesDialog : public QDialog
{
    Q_OBJECT
public:
    StylesDialog(const std::vector<Style> &styles, QWidget *parent = nullptr);

    std::vector<Style> styles() const { return m_styles; }
    // For every style the dialog started with, its name now (empty: removed).
    QHash<QString, QString> renames() const;
    // Applies the result to a template: its styles, and the style names its objects use.
    void applyTo(Template &t) const;

    QListWidget *list() const { return m_list; }
    void addStyle(const QString &name);

    void accept() override;

private:
    void showCurrent();
    Style *current();

    std::vector<Style> m_styles;
    std::vector<QString> m_original; // per style: the name it had, empty for a new one
    std::vector<QString> m_started; // the names of the styles the dialog started with
    QListWidget *m_list;
    QLabel *m_sample;
    QPushButton *m_font, *m_color, *m_fill, *m_frameColor;
    QCheckBox *m_frame;
    QDoubleSpinBox *m_frameWidth;
};

} // namespace report
