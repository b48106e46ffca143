#include "summary/uSummary.h"

#include "agreements/uAgreement.h"
#include "agreements/uFilterPeriod.h"
#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"
#include "summary/SummaryChart.h"
#include "summary/SummaryExport.h"
#include "summary/SummaryFormat.h"
#include "summary/SummaryPrint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfSummary *fSummary = nullptr;

namespace fmt = summaryformat;

namespace {

QToolButton *barButton(QToolBar *bar, const char *name, const QString &caption, int image)
{
    return ui::captionButton(bar, QLatin1String(name), caption, ImageList24x24.icon(image));
}

QTableWidget *table(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

// Fills a table with rows of texts; the first column reads left, the figures right. The
// table is as high as its rows, so the window scrolls and not the table.
void fill(QTableWidget *t, const std::vector<QStringList> &rows, bool boldLast = false)
{
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < t->columnCount(); ++c) {
            auto *item
                = new QTableWidgetItem(c < rows[size_t(r)].size() ? rows[size_t(r)][c] : QString());
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            if (boldLast && r == int(rows.size()) - 1) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            t->setItem(r, c, item);
        }
    }
    t->resizeRowsToContents();
    int h = t->horizontalHeader()->sizeHint().height() + 2 * t->frameWidth();
    for (int r = 0; r < t->rowCount(); ++r)
        h += t->rowHeight(r);
    t->setFixedHeight(h);
}

QGroupBox *section(QWidget *parent, const char *name, const QString &title,
                   std::initializer_list<QWidget *> charts, QTableWidget *t)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *v = new QVBoxLayout(box);
    auto *h = new QHBoxLayout;
    for (QWidget *c : charts)
        h->addWidget(c, 1);
    v->addLayout(h);
    v->addWidget(t);
    return box;
}

} // namespace

TfSummary::TfSummary(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fSummary"));
    setWindowTitle(QStringLiteral("Сводка"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(900, 640);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setIconSize(TImageList::Size);
    bar->setMovable(false);
    bar->addWidget(new QLabel(QStringLiteral(" Период: "), bar));
    cbPeriodKind = new QComboBox(bar);
    cbPeriodKind->setObjectName(QStringLiteral("cbPeriodKind"));
    cbPeriodKind->addItems({QStringLiteral("Месяц"), QStringLiteral("Квартал"),
                            QStringLiteral("Год"), QStringLiteral("Выбранный")});
    bar->addWidget(cbPeriodKind);
    dtDay = new ui::DateBox(81, bar);
    dtDay->setObjectName(QStringLiteral("dtDay"));
    bar->addWidget(dtDay);
    bar->addWidget(new QLabel(QStringLiteral("  с "), bar));
    dtFirst = new ui::DateBox(81, bar);
    dtFirst->setObjectName(QStringLiteral("dtFirst"));
    bar->addWidget(dtFirst);
    bar->addWidget(new QLabel(QStringLiteral(" по "), bar));
    dtLast = new ui::DateBox(81, bar);
    dtLast->setObjectName(QStringLiteral("dtLast"));
    bar->addWidget(dtLast);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Офис: "), bar));
    cbOffice = new QComboBox(bar);
    cbOffice->setObjectName(QStringLiteral("cbOffice"));
    cbOffice->setMinimumWidth(121);
    bar->addWidget(cbOffice);
    bar->addSeparator();
    tbRefresh = barButton(bar, "tbRefresh", QStringLiteral("Обновить"), 7);
    tbPrint = barButton(bar, "tbPrint", QStringLiteral("Печать"), 0);
    tbExport = barButton(bar, "tbExport", QStringLiteral("В Excel"), 3);

    lbPeriod = new QLabel(this);
    lbPeriod->setObjectName(QStringLiteral("lbPeriod"));
    lbPeriod->setContentsMargins(8, 4, 8, 4);
    QFont heading = lbPeriod->font();
    heading.setBold(true);
    heading.setPointSize(10);
    lbPeriod->setFont(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setWidgetResizable(true);
    auto *page = new QWidget(scroll);
    auto *pageLayout = new QGridLayout(page);

    const auto chart = [page](const char *name, const QString &title) {
        auto *c = new TSummaryChart(title, page);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    chMonthContracts = chart("chMonthContracts", QStringLiteral("Договоров по месяцам"));
    chMonthSumma = chart("chMonthSumma", QStringLiteral("Сумма договоров по месяцам"));
    chOffice = chart("chOffice", QStringLiteral("Сумма договоров по офисам"));
    chPaid = chart("chPaid", QStringLiteral("Оплачено и долг"));
    chAge = chart("chAge", QStringLiteral("Долг по давности договора"));
    chChannelMoney = chart("chChannelMoney", QStringLiteral("Потрачено на рекламу"));
    chChannelCost = chart("chChannelCost", QStringLiteral("Стоимость одного договора, руб."));
    chWorkmen = chart("chWorkmen", QStringLiteral("Сотрудники: заработано и выплачено"));
    chWorkmen->setClickable(false);

    tvMonths = table(page, "tvMonths",
                     {QStringLiteral("Месяц"), QStringLiteral("Договоров"), QStringLiteral("Сумма"),
                      QStringLiteral("Договоров год назад"), QStringLiteral("Сумма год назад"),
                      QStringLiteral("Сумма к году назад")});
    tvOffices = table(page, "tvOffices",
                      {QStringLiteral("Офис"), QStringLiteral("Договоров"), QStringLiteral("Сумма"),
                       QStringLiteral("Доля суммы")});
    tvDebt = table(page, "tvDebt", {QStringLiteral("Показатель"), QStringLiteral("Сумма")});
    tvChannels = table(page, "tvChannels",
                       {QStringLiteral("Канал"), QStringLiteral("Потрачено"),
                        QStringLiteral("Договоров"), QStringLiteral("Сумма"),
                        QStringLiteral("Цена договора"), QStringLiteral("На 1 руб. продаж")});
    tvWorkmen = table(page, "tvWorkmen",
                      {QStringLiteral("Сотрудник"), QStringLiteral("Профессия"),
                       QStringLiteral("Заработано"), QStringLiteral("Выплачено"),
                       QStringLiteral("Осталось")});

    // The months across the window; under them the advertising beside the payments, the
    // offices beside the workmen.
    pageLayout->addWidget(section(page, "gbMonths", QStringLiteral("Договора по месяцам"),
                                  {chMonthContracts, chMonthSumma}, tvMonths),
                          0, 0, 1, 2);
    pageLayout->addWidget(section(page, "gbChannels", QStringLiteral("Реклама по каналам"),
                                  {chChannelMoney, chChannelCost}, tvChannels),
                          1, 0);
    pageLayout->addWidget(
        section(page, "gbDebt", QStringLiteral("Оплата и долг"), {chPaid, chAge}, tvDebt), 1, 1);
    pageLayout->addWidget(
        section(page, "gbOffices", QStringLiteral("По офисам"), {chOffice}, tvOffices), 2, 0);
    gbWorkmen = section(page, "gbWorkmen", QStringLiteral("Сотрудники"), {chWorkmen}, tvWorkmen);
    pageLayout->addWidget(gbWorkmen, 2, 1);
    pageLayout->setRowStretch(3, 1);
    pageLayout->setColumnStretch(0, 1);
    pageLayout->setColumnStretch(1, 1);
    scroll->setWidget(page);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(bar);
    outer->addWidget(lbPeriod);
    outer->addWidget(scroll, 1);

    for (TSummaryChart *c :
         {chMonthContracts, chMonthSumma, chOffice, chPaid, chAge, chChannelMoney, chChannelCost}) {
        connect(c, &TSummaryChart::barClicked, this, [this, c](int point, int series) {
            ui::guarded(
                [&] {
                    if (const std::optional<TSummaryPick> pick = PickOf(c, point, series))
                        ShowContracts(*pick);
                },
                this);
        });
    }
    m_refreshSoon = new QTimer(this);
    m_refreshSoon->setSingleShot(true);
    m_refreshSoon->setInterval(300);
    ui::connectGuarded(m_refreshSoon, &QTimer::timeout, this, [this] { Refresh(); });
    ui::connectGuarded(cbPeriodKind, &QComboBox::currentIndexChanged, this,
                       [this] { controlsChanged(); });
    for (QDateEdit *d : {dtDay, dtFirst, dtLast})
        ui::connectGuarded(d, &QDateEdit::dateChanged, this, [this] { controlsChanged(); });
    ui::connectGuarded(cbOffice, &QComboBox::currentIndexChanged, this,
                       [this] { controlsChanged(); });
    ui::connectGuarded(tbRefresh, &QToolButton::clicked, this, [this] { Refresh(); });
    ui::connectGuarded(tbPrint, &QToolButton::clicked, this, [this] { tbPrintClick(); });
    ui::connectGuarded(tbExport, &QToolButton::clicked, this, [this] { tbExportClick(); });

    ChooseLastTwelveMonths();
    if (!fSummary)
        fSummary = this;
}

TfSummary::~TfSummary()
{
    if (fSummary == this)
        fSummary = nullptr;
}

void TfSummary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fillOffices();
    // The figures are read when the window is first shown, not at start-up.
    if (!m_shownOnce) {
        m_shownOnce = true;
        ChooseLastTwelveMonths();
        ui::guarded([this] { Refresh(); }, this);
    }
}

void TfSummary::fillOffices()
{
    // The catalog's rows as they stand, read without moving its current row.
    const QVariant chosen = Office();
    const QSignalBlocker quiet(cbOffice);
    cbOffice->clear();
    cbOffice->addItem(QStringLiteral("Все офисы"));
    db::Dataset &offices = *m_data.qOffice;
    if (offices.isActive()) {
        const int key = offices.fieldByName(QStringLiteral("OfficeId")).index();
        const int name = offices.fieldByName(QStringLiteral("name")).index();
        for (int r = 0; r < offices.recordCount(); ++r)
            cbOffice->addItem(offices.valueAt(r, name).toString(), offices.valueAt(r, key));
    }
    const int at = chosen.isNull() ? 0 : cbOffice->findData(chosen);
    cbOffice->setCurrentIndex(at < 0 ? 0 : at);
}

void TfSummary::ChooseLastTwelveMonths()
{
    const QSignalBlocker a(cbPeriodKind), b(dtDay), c(dtFirst), d(dtLast);
    const QDate today = Today();
    cbPeriodKind->setCurrentIndex(Chosen);
    dtDay->setDate(today);
    dtFirst->setDate(QDate(today.year(), today.month(), 1).addMonths(-11));
    dtLast->setDate(today);
    dtDay->setEnabled(false);
    dtFirst->setEnabled(true);
    dtLast->setEnabled(true);
}

std::pair<QDate, QDate> TfSummary::Period() const
{
    const QDate d = dtDay->date();
    switch (cbPeriodKind->currentIndex()) {
    case Month:
        return {QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth())};
    case Quarter: {
        const int first = (d.month() - 1) / 3 * 3 + 1;
        const QDate begin(d.year(), first, 1);
        return {begin, begin.addMonths(3).addDays(-1)};
    }
    case Year:
        return {QDate(d.year(), 1, 1), QDate(d.year(), 12, 31)};
    default:
        return {dtFirst->date(), dtLast->date()};
    }
}

QVariant TfSummary::Office() const
{
    return cbOffice->currentIndex() > 0 ? cbOffice->currentData() : QVariant();
}

void TfSummary::controlsChanged()
{
    const bool chosen = cbPeriodKind->currentIndex() == Chosen;
    dtDay->setEnabled(!chosen);
    dtFirst->setEnabled(chosen);
    dtLast->setEnabled(chosen);
    // A date typed digit by digit passes through several dates: the figures are read once
    // the typing pauses, not for each of them.
    if (isVisible())
        m_refreshSoon->start();
}

void TfSummary::Refresh()
{
    m_refreshSoon->stop();
    const auto [first, last] = Period();
    show(m_data.ReadSummary(first, last, Office()));
}

void TfSummary::show(const TSummaryFigures &f)
{
    m_figures = f;
    QString heading = QStringLiteral("Сводка за ") + fmt::periodText(f.begin, f.end)
        + QStringLiteral(", ")
        + (f.office.isNull() ? QStringLiteral("все офисы") : cbOffice->currentText());
    lbPeriod->setText(heading);

    std::vector<fmt::Plot> plots = fmt::plots(f);
    const auto plot = [&plots](const QString &name) -> fmt::Plot & {
        for (fmt::Plot &p : plots)
            if (p.name == name)
                return p;
        return plots.front();
    };
    const auto set = [&plot](TSummaryChart *chart, const QString &name) {
        fmt::Plot &p = plot(name);
        chart->setData(std::move(p.points), std::move(p.series), p.color);
    };
    // The title carries the unit the plot was scaled to.
    for (auto [chart, name] : {std::pair {chMonthContracts, QStringLiteral("MonthContracts")},
                               {chMonthSumma, QStringLiteral("MonthSumma")},
                               {chOffice, QStringLiteral("Office")},
                               {chPaid, QStringLiteral("Paid")},
                               {chAge, QStringLiteral("Age")},
                               {chChannelMoney, QStringLiteral("ChannelMoney")},
                               {chChannelCost, QStringLiteral("ChannelCost")},
                               {chWorkmen, QStringLiteral("Workmen")}}) {
        chart->setTitle(plot(name).title);
        set(chart, name);
    }

    const fmt::Tables t = fmt::tables(f);
    fill(tvMonths, t.months, true);
    fill(tvOffices, t.offices, true);
    fill(tvDebt, t.debt);
    fill(tvChannels, t.channels);
    fill(tvWorkmen, t.workmen, true);
    gbWorkmen->setTitle(f.office.isNull() ? QStringLiteral("Сотрудники")
                                          : QStringLiteral("Сотрудники (по всей фирме)"));
}

std::optional<TSummaryPick> TfSummary::PickOf(const TSummaryChart *chart, int point,
                                              int series) const
{
    const TSummaryFigures &f = m_figures;
    TSummaryPick pick;
    pick.first = f.begin;
    pick.last = f.end;
    if (!f.office.isNull()) {
        pick.byOffice = true;
        pick.office = f.office;
    }
    if (point < 0)
        return std::nullopt;
    const size_t i = size_t(point);
    if (chart == chMonthContracts || chart == chMonthSumma) {
        if (i >= f.months.size())
            return std::nullopt;
        const QDate m = f.months[i].month;
        pick.first = std::max(m, f.begin);
        pick.last = std::min(m.addMonths(1).addDays(-1), f.end);
        if (series == 1) {
            pick.first = pick.first.addYears(-1);
            pick.last = pick.last.addYears(-1);
        }
        return pick;
    }
    if (chart == chOffice) {
        if (i >= f.offices.size())
            return std::nullopt;
        pick.byOffice = true;
        pick.office = f.offices[i].id;
        return pick;
    }
    if (chart == chPaid) {
        pick.payment = series == 0 ? TSummaryPick::PaidUp : TSummaryPick::Owing;
        return pick;
    }
    if (chart == chAge) {
        // Ages are counted to the day the figures were taken: under 30 days, 30 to 90, over 90.
        const QDate asOf = f.debt.asOf;
        pick.payment = TSummaryPick::Owing;
        QDate first = f.begin, last = f.end;
        if (i == 0)
            first = asOf.addDays(-29);
        else if (i == 1) {
            first = asOf.addDays(-90);
            last = asOf.addDays(-30);
        } else
            last = asOf.addDays(-91);
        pick.first = std::max(first, f.begin);
        pick.last = std::min(last, f.end);
        if (pick.last < pick.first)
            return std::nullopt;
        return pick;
    }
    if (chart == chChannelMoney || chart == chChannelCost) {
        // The plots leave out the channels with neither money nor contracts.
        std::vector<const TSummaryFigures::Channel *> shown;
        for (const TSummaryFigures::Channel &c : f.channels)
            if (c.spent != 0 || c.contracts != 0)
                shown.push_back(&c);
        if (i >= shown.size())
            return std::nullopt;
        pick.byChannel = true;
        pick.channel = shown[i]->id;
        return pick;
    }
    return std::nullopt;
}

void TfSummary::ShowContracts(const TSummaryPick &pick)
{
    if (!fAgreement || !fFilterPeriod)
        return;
    db::Dataset &list = *m_data.qAgreement;
    // The register's own choice gives way to the bar's: no number found, no condition.
    list.setFiltered(false);
    list.setFilterText(QString());
    {
        const QSignalBlocker a(fFilterPeriod->DateTimePicker1), b(fFilterPeriod->DateTimePicker2);
        fFilterPeriod->DateTimePicker1->setDate(pick.first);
        fFilterPeriod->DateTimePicker2->setDate(pick.last);
    }
    const int mode = pick.payment == TSummaryPick::Owing ? TfAgreement::NotPaid
        : pick.payment == TSummaryPick::PaidUp           ? TfAgreement::Paid
                                                         : TfAgreement::All;
    fAgreement->ReopenAgreements(mode);
    TfDBData::TPaymentSelection &s = m_data.PaymentSelection;
    s.ByOffice = pick.byOffice;
    s.Office = pick.office;
    s.ByChannel = pick.byChannel;
    s.Channel = pick.channel;
    if (pick.byOffice || pick.byChannel) {
        list.setFiltered(false);
        list.setFiltered(true);
    }
    if (ShowRegister)
        ShowRegister();
}

void TfSummary::tbPrintClick()
{
    PrintSummary(m_figures, lbPeriod->text(), this);
}

void TfSummary::tbExportClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        QStringLiteral("Сводка %1.xlsx").arg(fmt::periodText(m_figures.begin, m_figures.end)));
    QString path = ui::saveFileName(this, QStringLiteral("Сводка в Excel"), suggested,
                                    QStringLiteral("Книга Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString error;
    if (!ExportTo(path, &error))
        ui::warn(this, QStringLiteral("Корвана"), error);
}

bool TfSummary::ExportTo(const QString &path, QString *error) const
{
    return ExportSummaryXlsx(m_figures, lbPeriod->text(), path, error);
}
