#include "agreements/uFilterPeriod.h"

#include "agreements/DialogStrip.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TfFilterPeriod *fFilterPeriod = nullptr;

namespace {

// A combo box that says when its drop-down list, shown, has closed, however it was closed.
// The list is also told to close when the dialog hides ("Далее", "Отмена", Esc): a list
// that was not open then does not close up, or the preset chosen once would be applied
// again over the dates typed since.
class CloseUpComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onCloseUp;

    void hidePopup() override
    {
        const bool shown = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (shown && onCloseUp)
            onCloseUp();
    }

protected:
    // Enter in the text part confirms nothing and adds nothing: typing does nothing here.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !view()->isVisible()) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new ui::DateBox(81, parent);
    picker->setObjectName(QLatin1String(name));
    return picker;
}

} // namespace

TfFilterPeriod::TfFilterPeriod(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fFilterPeriod"));
    setWindowTitle(QStringLiteral("Период"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    MakeFixedDialog(this, 185, 148);

    auto *combo = new CloseUpComboBox(this);
    ComboBox1 = combo;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // The text part takes no typing: a typed text would become an item, or choose one.
    ComboBox1->lineEdit()->setReadOnly(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->addItems({QStringLiteral("День"), QStringLiteral("Месяц"), QStringLiteral("Год")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setFixedWidth(169);
    combo->onCloseUp = [this] { ComboBox1CloseUp(); };
    // Choosing with the keys, without opening the list, counts as closing it on that item.
    connect(ComboBox1, &QComboBox::activated, this, [this, combo] {
        if (!combo->view()->isVisible())
            ComboBox1CloseUp();
    });

    DateTimePicker1 = datePicker(this, "DateTimePicker1");
    DateTimePicker2 = datePicker(this, "DateTimePicker2");

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Фильтр"), this), 0, 0, 1, 2);
    grid->addWidget(ComboBox1, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("С"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("По"), this), 2, 1);
    grid->addWidget(DateTimePicker1, 3, 0);
    grid->addWidget(DateTimePicker2, 3, 1);

    QWidget *strip = AddDialogStrip(this, &Button3, "Button3", &Button4, "Button4");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(strip);
    // The dates take the room their font needs, and the dialog widens with them.
    setFixedWidth(std::max(width(), layout->totalMinimumSize().width()));

    setTabOrder(DateTimePicker1, DateTimePicker2);
    setTabOrder(DateTimePicker2, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, ComboBox1);

    connect(Button3, &QPushButton::clicked, this, &TfFilterPeriod::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TfFilterPeriod::Button2Click);

    if (!fFilterPeriod)
        fFilterPeriod = this;
    FormCreate();
}

TfFilterPeriod::~TfFilterPeriod()
{
    // The list closes as the dialog's children go; by then there is no dialog to tell.
    if (auto *combo = dynamic_cast<CloseUpComboBox *>(ComboBox1))
        combo->onCloseUp = nullptr;
    if (fFilterPeriod == this)
        fFilterPeriod = nullptr;
}

std::pair<QDate, QDate> TfFilterPeriod::StartupPeriod(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

void TfFilterPeriod::FormCreate()
{
    const auto [first, last] = StartupPeriod(Today());
    DateTimePicker1->setDate(first);
    DateTimePicker2->setDate(last);
}

void TfFilterPeriod::FormShow()
{
    Confirmed = false;
    DateTimePicker1->setFocus();
}

void TfFilterPeriod::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfFilterPeriod::ComboBox1CloseUp()
{
    const QDate today = Today();
    switch (ComboBox1->currentIndex()) {
    case 0: // "День": the day now in the first picker
        DateTimePicker2->setDate(DateTimePicker1->date());
        break;
    case 1: { // "Месяц": today's month
        const QDate first(today.year(), today.month(), 1);
        DateTimePicker1->setDate(first);
        DateTimePicker2->setDate(first.addMonths(1).addDays(-1));
        break;
    }
    case 2: // "Год": today's year
        DateTimePicker1->setDate(QDate(today.year(), 1, 1));
        DateTimePicker2->setDate(QDate(today.year(), 12, 31));
        break;
    default: // no item chosen, or a text typed that is none of them
        break;
    }
}

void TfFilterPeriod::Button1Click()
{
    Confirmed = true;
    accept();
}

void TfFilterPeriod::Button2Click()
{
    Confirmed = false;
    reject();
}
