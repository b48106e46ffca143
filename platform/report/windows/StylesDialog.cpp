/*
 * Edits a copy of the styles; a template changes only through applyTo. m_styles, m_original and
 * the rows of the list run in parallel, so every add or remove has to touch all three. The
 * controls write straight into the style that current returns, and showCurrent carries its values
 * back to the controls and the sample. m_started stays as the constructor set it, which lets
 * renames report the styles that were removed.
 */
#include "platform/report/windows/StylesDialog.h"

#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace report {

namespace {

// A fully transparent colour counts as none. Otherwise the button wears the colour, with white
// text on dark ones: #000080 has lightness 64 and gets white, #c0c0c0 has 192 and gets black.
void showColor(QPushButton *button, const QColor &color, const QString &none)
{
    if (!color.isValid() || color.alpha() == 0) {
        button->setText(none);
        button->setStyleSheet({});
        return;
    }
    button->setText(color.name());
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                              .arg(color.name(), color.lightness() < 128 ? "white" : "black"));
}

} // namespace

StylesDialog::StylesDialog(const std::vector<Style> &styles, QWidget *parent)
    : QDialog(parent)
    , m_styles(styles)
{
    setObjectName(QStringLiteral("stylesDialog"));
    setWindowTitle(tr("Report styles"));
    resize(620, 380);
    for (const Style &s : m_styles)
        m_original.push_back(s.name);
    m_started = m_original;

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("stylesList"));
    for (const Style &s : m_styles) {
        auto *item = new QListWidgetItem(s.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    auto *add = new QPushButton(tr("Add"), this);
    add->setObjectName(QStringLiteral("addStyle"));
    auto *remove = new QPushButton(tr("Remove"), this);
    remove->setObjectName(QStringLiteral("removeStyle"));

    m_sample = new QLabel(tr("Sample text"), this);
    m_sample->setObjectName(QStringLiteral("styleSample"));
    m_sample->setMinimumHeight(40);
    m_sample->setAlignment(Qt::AlignCenter);
    m_font = new QPushButton(this);
    m_font->setObjectName(QStringLiteral("styleFont"));
    m_color = new QPushButton(this);
    m_color->setObjectName(QStringLiteral("styleColor"));
    m_fill = new QPushButton(this);
    m_fill->setObjectName(QStringLiteral("styleFill"));
    m_frame = new QCheckBox(tr("Frame on every side"), this);
    m_frame->setObjectName(QStringLiteral("styleFrame"));
    m_frameWidth = new QDoubleSpinBox(this);
    m_frameWidth->setObjectName(QStringLiteral("styleFrameWidth"));
    m_frameWidth->setRange(0.05, 10);
    m_frameWidth->setSingleStep(0.1);
    m_frameWidth->setSuffix(tr(" mm"));
    m_frameColor = new QPushButton(this);
    m_frameColor->setObjectName(QStringLiteral("styleFrameColor"));

    auto *form = new QFormLayout;
    form->addRow(m_sample);
    form->addRow(tr("Font:"), m_font);
    form->addRow(tr("Text colour:"), m_color);
    form->addRow(tr("Fill:"), m_fill);
    form->addRow(m_frame);
    form->addRow(tr("Frame width:"), m_frameWidth);
    form->addRow(tr("Frame colour:"), m_frameColor);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    auto *left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);
    auto *row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(form, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &StylesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StylesDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        QString name;
        // Takes the first free number: with Style1 and Style3 in the list, the new one is Style2.
        for (int i = 1;; ++i) {
            name = tr("Style%1").arg(i);
            if (m_list->findItems(name, Qt::MatchExactly).isEmpty())
                break;
        }
        addStyle(name);
        m_list->editItem(m_list->currentItem());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (row < 0)
            return;
        // The list may signal a new current row while the item is being taken out, when rows and
        // vectors do not match yet. The range check in current covers that moment, and showCurrent
        // at the end shows the row that is left. takeItem gives up ownership, hence the delete.
        m_styles.erase(m_styles.begin() + row);
        m_original.erase(m_original.begin() + row);
        delete m_list->takeItem(row);
        showCurrent();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &StylesDialog::showCurrent);
    // The stored name is trimmed while the list keeps the text as typed; accept judges the stored
    // one.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row >= 0 && row < int(m_styles.size()))
            m_styles[size_t(row)].name = item->text().trimmed();
    });
    connect(m_font, &QPushButton::clicked, this, [this] {
        Style *s = current();
        if (!s)
            return;
        QFontDialog dialog(s->font, this);
        dialog.setObjectName(QStringLiteral("fontDialog"));
        if (ui::execDialog(dialog) != QDialog::Accepted)
            return;
        s->font = dialog.currentFont();
        showCurrent();
    });
    // The inner lambda copies button and member, which are gone once colour returns. An empty
    // result leaves the style as it was.
    auto colour = [this](QPushButton *button, QColor Style::*member) {
        connect(button, &QPushButton::clicked, this, [=, this] {
            Style *s = current();
            if (!s)
                return;
            if (const auto c = ui::chooseColor(this, s->*member)) {
                s->*member = *c;
                showCurrent();
            }
        });
    };
    colour(m_color, &Style::fontColor);
    colour(m_fill, &Style::fill);
    connect(m_frameColor, &QPushButton::clicked, this, [this] {
        Style *s = current();
        if (!s)
            return;
        if (const auto c = ui::chooseColor(this, s->frame.color)) {
            s->frame.color = *c;
            showCurrent();
        }
    });
    connect(m_frame, &QCheckBox::toggled, this, [this](bool on) {
        if (Style *s = current())
            s->frame.setAll(on);
        showCurrent();
    });
    // No refresh is needed, since the sample draws its border one pixel wide whatever the width.
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        if (Style *s = current())
            s->frame.width = w;
    });
    m_list->setCurrentRow(m_styles.empty() ? -1 : 0);
    // Selecting a row already leads here by the signal, but an empty list sends none and its
    // controls would stay enabled.
    showCurrent();
}

// Null when no row is selected. The pointer goes into m_styles and holds only until a style is
// added or removed, so it must not be stored.
Style *StylesDialog::current()
{
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_styles.size()) ? &m_styles[size_t(row)] : nullptr;
}

void StylesDialog::addStyle(const QString &name)
{
    Style s;
    s.name = name;
    s.font = Template::defaultFont();
    // Both vectors grow before the row is selected, because setCurrentItem leads to showCurrent,
    // which looks the style up by row. The empty original name marks the style as new, and renames
    // passes over it.
    m_styles.push_back(s);
    m_original.emplace_back();
    auto *item = new QListWidgetItem(name, m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(item);
}

void StylesDialog::showCurrent()
{
    const Style *s = current();
    for (QWidget *w : std::initializer_list<QWidget *> {m_font, m_color, m_fill, m_frame,
                                                        m_frameWidth, m_frameColor})
        w->setEnabled(s);
    if (!s) {
        m_sample->setStyleSheet({});
        return;
    }
    // Without the blockers, merely showing a style could change it: setChecked would fire the
    // handler that calls setAll, and the spin box, whose range starts at 0.05, would write 0.05
    // over a smaller width.
    const QSignalBlocker b1(m_frame), b2(m_frameWidth);
    m_font->setText(QStringLiteral("%1, %2").arg(s->font.family()).arg(s->font.pointSizeF()));
    showColor(m_color, s->fontColor, tr("None"));
    showColor(m_fill, s->fill, tr("None"));
    showColor(m_frameColor, s->frame.color, tr("None"));
    m_frame->setChecked(s->frame.any());
    m_frameWidth->setValue(s->frame.width);
    m_sample->setFont(s->font);
    m_sample->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: %3;")
            .arg(s->fontColor.name(),
                 s->fill.isValid() && s->fill.alpha() ? s->fill.name() : QStringLiteral("transparent"),
                 s->frame.any() ? QStringLiteral("1px solid ") + s->frame.color.name()
                                : QStringLiteral("none")));
}

// Every starting name is first entered as removed, then the styles still present overwrite their
// entries. Starting with A, B and C, renaming A to X and removing B gives A to X, B to empty and C
// to C.
QHash<QString, QString> StylesDialog::renames() const
{
    QHash<QString, QString> out;
    for (const QString &name : m_started)
        out.insert(name, QString());
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (!m_original[i].isEmpty())
            out.insert(m_original[i], m_styles[i].name);
    return out;
}

void StylesDialog::applyTo(Template &t) const
{
    const QHash<QString, QString> map = renames();
    t.styles = m_styles;
    // Each object is looked up once by its old name, so two styles that swapped names come out
    // right; a second call would swap the objects back. Objects of a removed style are left with
    // an empty name, and names not in the map stay.
    for (TemplatePage &page : t.pages)
        for (Band &band : page.bands)
            for (ReportObject &o : band.objects)
                if (!o.style.isEmpty() && map.contains(o.style))
                    o.style = map.value(o.style);
}

// Stops at the first problem and leaves the dialog open with the edits intact. Names are compared
// with case, so "Head" and "head" may stand side by side.
void StylesDialog::accept()
{
    QSet<QString> seen;
    for (const Style &s : m_styles) {
        QString why;
        if (s.name.isEmpty())
            why = tr("Every style needs a name.");
        else if (seen.contains(s.name))
            why = tr("The style \"%1\" is there twice.").arg(s.name);
        if (!why.isEmpty()) {
            ui::warn(this, windowTitle(), why);
            return;
        }
        seen.insert(s.name);
    }
    QDialog::accept();
}

} // namespace report
