#include "followup/uInstallations.h"

#include "agreements/uFilterPeriod.h"
#include "data/FollowupData.h"
#include "data/uDBData.h"
#include "followup/ReportRun.h"
#include "followup/uInstallationEdit.h"
#include "platform/db/Dataset.h"
#include "platform/report/Engine.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QDateEdit>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int AgreementsRole = Qt::UserRole;
const QColor DoubleBooked(255, 200, 200);

QString dayTitle(const QDate &day)
{
    static const char *names[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    return QString::fromUtf8(names[day.dayOfWeek() - 1]) + u' '
        + day.toString(QStringLiteral("dd.MM"));
}

} // namespace

// ---------------------------------------------------------------- the week's grid

TInstallationWeek::TInstallationWeek(QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(7);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // One line per contract, cut to the column: a line under the mouse is one contract.
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QVariant TInstallationWeek::agreementAt(const QPoint &pos) const
{
    const QTableWidgetItem *cell = itemAt(pos);
    if (!cell)
        return {};
    const QVariantList ids = cell->data(AgreementsRole).toList();
    if (ids.isEmpty())
        return {};
    // One contract per line of the cell's text, from its top.
    const QRect rect = visualItemRect(cell);
    const int line = (pos.y() - rect.top() - 2) / std::max(1, fontMetrics().lineSpacing());
    return ids.value(std::clamp(line, 0, int(ids.size()) - 1));
}

QDate TInstallationWeek::dayAt(const QPoint &pos) const
{
    const int column = columnAt(pos.x());
    return column < 0 ? QDate() : monday.addDays(column);
}

void TInstallationWeek::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->position().toPoint();
    m_pressedAgreement = agreementAt(m_pressed);
    QTableWidget::mousePressEvent(event);
}

void TInstallationWeek::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_pressedAgreement.isNull()
        || (event->position().toPoint() - m_pressed).manhattanLength()
            < QApplication::startDragDistance())
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(MimeType), m_pressedAgreement.toString().toLatin1());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    m_pressedAgreement = QVariant();
    drag->exec(Qt::MoveAction);
}

void TInstallationWeek::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QVariant id = agreementAt(pos);
    if (!id.isNull())
        emit chosen(id, dayAt(pos));
}

void TInstallationWeek::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(MimeType)))
        event->acceptProposedAction();
}

void TInstallationWeek::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(MimeType))
        && dayAt(event->position().toPoint()).isValid())
        event->acceptProposedAction();
    else
        event->ignore();
}

bool TInstallationWeek::dropAt(const QPoint &pos, const QMimeData &mime)
{
    const QDate day = dayAt(pos);
    bool ok = false;
    const int id = mime.data(QLatin1String(MimeType)).toInt(&ok);
    if (!day.isValid() || !ok)
        return false;
    emit moved(QVariant(id), day);
    return true;
}

void TInstallationWeek::dropEvent(QDropEvent *event)
{
    if (dropAt(event->position().toPoint(), *event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---------------------------------------------------------------- the window

TfInstallations::TfInstallations(TfDBData &data, TfAgreement &agreements,
                                 TfInstallationEdit &editor, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , DBData(data)
    , Followup(TFollowupData::of(data))
    , Agreements(agreements)
    , Editor(editor)
{
    setObjectName(QStringLiteral("fInstallations"));
    setWindowTitle(QStringLiteral("Монтаж"));
    resize(1000, 600);

    auto *strip = new QWidget(this);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 6, 6, 6);
    const auto button = [this, strip, stripLayout](const char *name, const QString &text,
                                                   std::function<void()> click) {
        auto *b = new QPushButton(text, strip);
        b->setObjectName(QLatin1String(name));
        stripLayout->addWidget(b);
        ui::connectGuarded(b, &QPushButton::clicked, this, [click] { click(); });
        return b;
    };
    btPrev = button("btPrev", QStringLiteral("◀ Неделя"), [this] { ShowWeek(Week->monday.addDays(-7)); });
    btToday = button("btToday", QStringLiteral("Эта неделя"), [this] { ShowWeek(QDate::currentDate()); });
    btNext = button("btNext", QStringLiteral("Неделя ▶"), [this] { ShowWeek(Week->monday.addDays(7)); });
    lbWeek = new QLabel(strip);
    lbWeek->setObjectName(QStringLiteral("lbWeek"));
    QFont bold = lbWeek->font();
    bold.setBold(true);
    lbWeek->setFont(bold);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(lbWeek);
    stripLayout->addStretch(1);
    stripLayout->addWidget(new QLabel(QStringLiteral("Наряд с"), strip));
    dtOrderBegin = new QDateEdit(strip);
    dtOrderBegin->setObjectName(QStringLiteral("dtOrderBegin"));
    stripLayout->addWidget(dtOrderBegin);
    stripLayout->addWidget(new QLabel(QStringLiteral("по"), strip));
    dtOrderEnd = new QDateEdit(strip);
    dtOrderEnd->setObjectName(QStringLiteral("dtOrderEnd"));
    stripLayout->addWidget(dtOrderEnd);
    for (QDateEdit *d : {dtOrderBegin, dtOrderEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setDate(QDate::currentDate());
    }
    btOrder = button("btOrder", QStringLiteral("Наряд на монтаж"), [this] { PrintOrder(); });

    Week = new TInstallationWeek(this);
    Week->setObjectName(QStringLiteral("Week"));
    connect(Week, &TInstallationWeek::moved, this, [this](const QVariant &id, const QDate &day) {
        ui::guarded([&] { MoveBooking(id, day); }, this);
    });
    connect(Week, &TInstallationWeek::chosen, this, [this](const QVariant &id, const QDate &day) {
        ui::guarded([&] { EditBooking(id, day); }, this);
    });
    // The order is for the day chosen in the grid, unless a range was typed.
    connect(Week, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (column >= 0) {
            dtOrderBegin->setDate(Week->monday.addDays(column));
            dtOrderEnd->setDate(Week->monday.addDays(column));
        }
    });
    lbWarnings = new QLabel(this);
    lbWarnings->setObjectName(QStringLiteral("lbWarnings"));
    lbWarnings->setWordWrap(true);
    lbWarnings->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    layout->addWidget(Week, 1);
    layout->addWidget(lbWarnings);
    Week->monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
}

void TfInstallations::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown from the menu, the week is read again: bookings change at other desks too.
    Reopen();
}

void TfInstallations::ShowWeek(const QDate &day)
{
    Week->monday = day.addDays(1 - day.dayOfWeek());
    Reopen();
}

QVariantList TfInstallations::AgreementsAt(int row, int column) const
{
    const QTableWidgetItem *cell = Week->item(row, column);
    return cell ? cell->data(AgreementsRole).toList() : QVariantList();
}

void TfInstallations::Reopen()
{
    const QDate monday = Week->monday, sunday = monday.addDays(6);
    const QDate periodBegin = fFilterPeriod ? fFilterPeriod->DateTimePicker1->date() : monday;
    const QDate periodEnd = fFilterPeriod ? fFilterPeriod->DateTimePicker2->date() : sunday;
    Followup.OpenInstallations(monday, sunday, periodBegin, periodEnd);
    lbWeek->setText(QStringLiteral("%1 – %2").arg(monday.toString(QStringLiteral("dd.MM.yyyy")),
                                                  sunday.toString(QStringLiteral("dd.MM.yyyy"))));
    for (int d = 0; d < 7; ++d)
        Week->setHorizontalHeaderItem(d, new QTableWidgetItem(dayTitle(monday.addDays(d))));

    // The rows: every workman whose trade installs, busy or not, then any other installer
    // booked this week, then the contracts nobody installs yet.
    QList<QVariant> installers;
    QMap<QString, QString> names; // by key as text
    const db::Dataset &workmen = *DBData.qWorkman;
    if (workmen.isActive()) {
        const int key = workmen.fieldIndex(QStringLiteral("WorkmanId"));
        const int trade = workmen.fieldIndex(QStringLiteral("WorkmanGroupName"));
        const int surname = workmen.fieldIndex(QStringLiteral("FirstName"));
        const int name = workmen.fieldIndex(QStringLiteral("SecondName"));
        for (int row = 0; row < workmen.recordCount(); ++row) {
            if (!TfInstallationEdit::Installs(workmen.valueAt(row, trade).toString()))
                continue;
            const QVariant id = workmen.valueAt(row, key);
            installers << id;
            names[id.toString()] = QString(workmen.valueAt(row, surname).toString() + u' '
                                           + workmen.valueAt(row, name).toString())
                                       .trimmed();
        }
    }
    const db::Dataset &rows = *Followup.qInstallation;
    const int fId = rows.fieldIndex(QStringLiteral("AgreementId"));
    const int fNumber = rows.fieldIndex(QStringLiteral("Number"));
    const int fDate = rows.fieldIndex(QStringLiteral("InstallDate"));
    const int fTime = rows.fieldIndex(QStringLiteral("InstallTime"));
    const int fAddress = rows.fieldIndex(QStringLiteral("Address"));
    const int fCustomer = rows.fieldIndex(QStringLiteral("Customer"));
    const int fWorkman = rows.fieldIndex(QStringLiteral("WorkmanId"));
    const int fInstaller = rows.fieldIndex(QStringLiteral("Installer"));
    const int fBooked = rows.fieldIndex(QStringLiteral("Booked"));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVariant w = rows.valueAt(r, fWorkman);
        if (!w.isNull() && !names.contains(w.toString())) {
            installers << w;
            names[w.toString()] = rows.valueAt(r, fInstaller).toString();
        }
    }
    installers << QVariant(); // nobody
    Week->clearContents();
    Week->setRowCount(int(installers.size()));
    QStringList labels;
    for (const QVariant &w : installers)
        labels << (w.isNull() ? QStringLiteral("Без монтажника") : names.value(w.toString()));
    Week->setVerticalHeaderLabels(labels);

    struct Cell
    {
        QVariantList ids;
        QStringList lines, tips;
        bool twice = false;
    };
    QMap<QPair<int, int>, Cell> cells;
    QStringList unscheduled;
    QStringList twice;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QDate day = rows.valueAt(r, fDate).toDate();
        const QString number = rows.valueAt(r, fNumber).toString();
        if (!day.isValid()) {
            unscheduled << QStringLiteral("№ ") + number;
            continue;
        }
        const QVariant w = rows.valueAt(r, fWorkman);
        int row = 0;
        while (row < installers.size() && installers[row].toString() != w.toString())
            ++row;
        if (w.isNull())
            row = int(installers.size()) - 1;
        Cell &c = cells[{row, int(monday.daysTo(day))}];
        const QString time = rows.valueAt(r, fTime).toString();
        c.ids << rows.valueAt(r, fId);
        c.lines << (time.isEmpty() ? QString() : time + u' ') + QStringLiteral("№ ") + number
                + QStringLiteral(", ") + rows.valueAt(r, fAddress).toString();
        c.tips << QStringLiteral("№ %1: %2").arg(number, rows.valueAt(r, fCustomer).toString());
        if (rows.valueAt(r, fBooked).toLongLong() > 1 && !c.twice) {
            c.twice = true;
            twice << QStringLiteral("%1 — %2 договора %3")
                         .arg(names.value(w.toString()))
                         .arg(rows.valueAt(r, fBooked).toLongLong())
                         .arg(day.toString(QStringLiteral("dd.MM")));
        }
    }
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        auto *item = new QTableWidgetItem(it->lines.join(u'\n'));
        item->setData(AgreementsRole, it->ids);
        item->setToolTip(it->tips.join(u'\n'));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (it->twice)
            item->setBackground(DoubleBooked);
        Week->setItem(it.key().first, it.key().second, item);
    }
    m_warnings.clear();
    if (!twice.isEmpty())
        m_warnings << QStringLiteral("Внимание, один монтажник на два договора в день: ")
                + twice.join(QStringLiteral("; ")) + u'.';
    if (!unscheduled.isEmpty())
        m_warnings << QStringLiteral("Без даты монтажа %1 договоров периода: %2.")
                          .arg(unscheduled.size())
                          .arg(unscheduled.mid(0, 20).join(QStringLiteral(", "))
                               + (unscheduled.size() > 20 ? QStringLiteral(" …") : QString()));
    lbWarnings->setText(m_warnings.join(u'\n'));
    lbWarnings->setVisible(!m_warnings.isEmpty());
}

void TfInstallations::MoveBooking(const QVariant &agreementId, const QDate &day)
{
    const TFollowupData::TInstallation booked = Followup.InstallationOf(agreementId);
    if (booked.date == day)
        return;
    Followup.SetInstallation(agreementId, day, booked.time);
    Reopen();
}

void TfInstallations::EditBooking(const QVariant &agreementId, const QDate &day)
{
    const db::Dataset &rows = *Followup.qInstallation;
    const int raw = rows.findRow(QStringLiteral("AgreementId"), agreementId);
    const QString number
        = raw < 0 ? QString() : rows.rowValue(raw, rows.fieldIndex(QStringLiteral("Number"))).toString();
    QStringList installers;
    for (int r = 0; r < rows.recordCount(); ++r)
        if (rows.valueAt(r, rows.fieldIndex(QStringLiteral("AgreementId"))) == agreementId) {
            const QString name = rows.valueAt(r, rows.fieldIndex(QStringLiteral("Installer"))).toString();
            if (!name.isEmpty())
                installers << name;
        }
    if (Editor.EditFor(agreementId, number, installers.join(QStringLiteral(", ")), day))
        Reopen();
}

void TfInstallations::PrintOrder()
{
    if (dtOrderEnd->date() < dtOrderBegin->date())
        dtOrderEnd->setDate(dtOrderBegin->date());
    Followup.OpenInstallationOrder(dtOrderBegin->date(), dtOrderEnd->date());
    const QString first = dtOrderBegin->date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString last = dtOrderEnd->date().toString(QStringLiteral("dd.MM.yyyy"));
    DBData.frxMainReport->setVariable(QStringLiteral("InstallPeriod"),
                                      first == last ? first : first + QStringLiteral(" – ") + last);
    PreviewShippedReport(DBData, QStringLiteral("installorder.xml"), this);
}
