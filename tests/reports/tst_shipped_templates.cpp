// The templates the program ships, each built over the demo firm as the staff would run it
// and read back from the PDF it exports, with its figures checked against the server.
#include "data/ProgramFolders.h"
#include "data/uDBData.h"
#include "platform/report/Engine.h"
#include "tests/data/tst_dbdata_support.h"
#include "data/PriceData.h"
#include "tools/demo/DemoData.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The demo data is filled as of this day. The month and the quarter that the cases below ask for
// are fixed dates near it, so they have to move together with it.
const QDate Today(2024, 6, 30);

// A sum as the pay list and the advertising list write it: "12 500,00".
QString money(double v)
{
    // QString::number() writes a point whatever the locale, so the comma is put in by hand.
    QString s = QString::number(v, 'f', 2).replace(u'.', u',');
    // Starts three digits left of the comma and steps left by three. "12500,00" has its comma at
    // 5, so a blank goes in at 2 and gives "12 500,00"; the next i is -1 and ends the loop. For
    // "-500,00" i is 1 and the character before it is the minus, so no blank follows the sign.
    for (int i = int(s.indexOf(u',')) - 3; i > 0 && s[i - 1] != u'-'; i -= 3)
        s.insert(i, u' ');
    return s;
}

// pdftotext joins the words of a line with any number of blanks.
QString words(const QString &text)
{
    // Line breaks are folded too, so a phrase is found even where the page wraps it. Text compared
    // with the result of build() has to be folded the same way.
    return text.simplified();
}

} // namespace

class tst_ShippedTemplates : public QObject
{
    Q_OBJECT

    std::unique_ptr<dbdatatest::Modules> m;
    // Holds the exported PDFs and is removed together with the test object.
    QTemporaryDir dir;

    // Builds the shipped template and exports it; the text of its pages, blanks folded.
    QString build(const QString &file, int *pages = nullptr)
    {
        report::Engine &engine = *m->data->frxMainReport;
        const report::LoadResult loaded = engine.loadFromFile(programReportsFolder() + u'/' + file);
        // A failure is logged and gives an empty string, so the caller's checks on the text fail
        // and the warning tells why.
        if (!loaded.ok()) {
            qWarning("%s", qPrintable(loaded.message));
            return {};
        }
        const QString pdf = dir.filePath(file + u".pdf"_s);
        // Export needs the built pages, so it is tried only after prepare() has succeeded. Either
        // failure is reported through errorString().
        if (!engine.prepare() || !engine.exportTo(pdf)) {
            qWarning("%s", qPrintable(engine.errorString()));
            return {};
        }
        // Written only after a successful export; otherwise the caller's value stays as it was.
        if (pages)
            *pages = engine.document().pageCount();
        QProcess p;
        // The "-" sends the text to standard output, and -layout keeps the columns of a row on one
        // line. The tool has to be on the PATH: if it cannot start, the text is empty and the
        // caller's checks fail.
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        p.waitForFinished(30000);
        return words(QString::fromUtf8(p.readAllStandardOutput()));
    }

    // Also used for updates, whose result the callers drop.
    db::Result rows(const QString &sql) { return m->custom.MyConnect.execute(sql); }

    // Call it after changing ticks by SQL: closing and opening the list makes it read the rows
    // again with the new dates.
    void openContracts(const QDate &first, const QDate &last)
    {
        db::Dataset &list = *m->data->qAgreement;
        list.close();
        list.setParam(u"BeginDate"_s, first);
        list.setParam(u"EndDate"_s, last);
        list.open();
    }

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        // Process-wide, and set before any report is built, so that text formatted by the default
        // locale does not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        m = std::make_unique<dbdatatest::Modules>();
        QVERIFY(m->data->OpenReferenceData());
        // The cases rely on what this fill creates: three contracts with windows, a day with
        // workmen assigned, earnings in May and advertising money in the second quarter.
        demo::Options o;
        o.contracts = 30;
        o.windowsPerContract = 0;
        o.today = Today;
        demo::fill(*m->data, *m->commands, o);
        // Opened a second time so that the reference data is read after the fill.
        QVERIFY(m->data->OpenReferenceData());
    }

    void catalogListsEveryShippedTemplate()
    {
        const db::Result r = rows(u"SELECT Name, FileName FROM report ORDER BY ReportId"_s);
        QStringList listed;
        for (const auto &row : r.rows) {
            listed << row[0].toString();
            QVERIFY2(QFile::exists(programReportsFolder() + u'/' + row[1].toString()),
                     qPrintable(row[1].toString()));
        }
        QCOMPARE(listed, QStringList({u"Договор"_s, u"Наряд на монтаж"_s,
                                      u"Ведомость оплаты работ"_s, u"Деньги на рекламу"_s,
                                      u"Коммерческое предложение"_s}));
    }

    // Three ticked contracts with windows, each a sheet set of its own: every page names
    // the contract (number, date, office, customer) and counts the set's sheets ("Лист 1
    // из 2"); the sums with their labels in roubles; the materials once each, summed over
    // the contract; the workmen; the signature lines; and drawings fine enough for paper.
    void contractSheet()
    {
        rows(u"UPDATE agreement SET IsSelected = 0"_s);
        const db::Result picked = rows(
            u"SELECT a.AgreementId, a.Number, a.summa, "
            "       COALESCE((SELECT SUM(p.summa) FROM agreement_payment p "
            "                  WHERE p.AgreementId = a.AgreementId AND p.IsDeleted = 0), 0), "
            "       DATE_FORMAT(a.AData, '%d.%m.%Y'), o.Name, c.FirstName, c.SecondName "
            "  FROM agreement a JOIN Office o ON o.OfficeId = a.OfficeId "
            "  JOIN client c ON c.ClientId = a.ClientId WHERE a.IsDeleted = 0 "
            "   AND EXISTS (SELECT 1 FROM agreement_window w WHERE w.AgreementId = a.AgreementId) "
            " ORDER BY a.AgreementId LIMIT 3"_s);
        QCOMPARE(int(picked.rows.size()), 3);
        for (const auto &row : picked.rows)
            rows(u"UPDATE agreement SET IsSelected = 1 WHERE AgreementId = %1"_s.arg(row[0].toInt()));
        openContracts(Today.addYears(-1), Today);
        // In the list's order: by date.
        std::vector<std::vector<QVariant>> ordered(picked.rows.begin(), picked.rows.end());
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
            return QDate::fromString(a[4].toString(), u"dd.MM.yyyy"_s)
                < QDate::fromString(b[4].toString(), u"dd.MM.yyyy"_s);
        });

        report::Engine &engine = *m->data->frxMainReport;
        QVERIFY(engine.loadFromFile(programReportsFolder() + u"/contract.xml"_s).ok());
        const QString pdf = dir.filePath(u"sheets.pdf"_s);
        QVERIFY2(engine.prepare() && engine.exportTo(pdf), qPrintable(engine.errorString()));
        const int pages = engine.document().pageCount();
        QStringList pageTexts;
        for (int page = 1; page <= pages; ++page) {
            QProcess p;
            p.start(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s,
                                     QString::number(page), pdf, u"-"_s});
            p.waitForFinished(30000);
            pageTexts << words(QString::fromUtf8(p.readAllStandardOutput()));
        }
        // The sheets of each contract in a row, numbered 1 to n of n, each naming it.
        static const QRegularExpression head(
            u"^Приложение к договору № (\\S+) от (\\S+) Лист (\\d+) из (\\d+) Офис: (.+?) Заказчик: "_s);
        int page = 0;
        for (const auto &row : ordered) {
            const QString number = row[1].toString();
            const QRegularExpressionMatch first = head.match(pageTexts.value(page));
            QVERIFY2(first.hasMatch(), qPrintable(pageTexts.value(page).left(300)));
            QCOMPARE(first.captured(1), number);
            const int sheets = first.captured(4).toInt();
            QVERIFY(sheets >= 1);
            QString set;
            for (int sheet = 1; sheet <= sheets; ++sheet, ++page) {
                const QRegularExpressionMatch m = head.match(pageTexts.value(page));
                QVERIFY2(m.hasMatch(), qPrintable(pageTexts.value(page).left(300)));
                QCOMPARE(m.captured(1), number);
                QCOMPARE(m.captured(2), row[4].toString());
                QCOMPARE(m.captured(3).toInt(), sheet);
                QCOMPARE(m.captured(4).toInt(), sheets);
                QCOMPARE(m.captured(5), row[5].toString());
                QVERIFY(pageTexts[page].contains(u"Заказчик: %1 %2"_s.arg(row[6].toString(),
                                                                          row[7].toString())));
                set += pageTexts[page] + u' ';
            }
            const double summa = row[2].toDouble(), paid = row[3].toDouble();
            QVERIFY2(set.contains(u"Сумма: %1 ₽"_s.arg(money(summa))), qPrintable(set.left(600)));
            QVERIFY(set.contains(u"Оплачено: %1 ₽"_s.arg(money(paid))));
            QVERIFY(set.contains(u"Долг: %1 ₽"_s.arg(money(summa - paid))));
            QVERIFY(set.contains(u"Исполнитель"_s) && set.contains(u"подпись"_s));

            // Each material of the contract once, with its sum over the windows.
            const db::Result materials = rows(
                u"SELECT m.name, SUM(REPLACE(wm.value, ',', '.')) FROM agreement_window w "
                "  JOIN agreement_window_material wm ON wm.AgreementWindowId = w.AgreementWindowId "
                "   AND wm.IsDeleted = 0 "
                "  JOIN material m ON m.MaterialId = wm.MaterialId AND m.IsMaterial = 1 "
                " WHERE w.AgreementId = %1 AND w.IsDeleted = 0 GROUP BY m.MaterialId, m.name"_s
                    .arg(row[0].toInt()));
            QVERIFY(!materials.rows.empty());
            for (const auto &material : materials.rows) {
                const QString name = material[0].toString().section(u", "_s, 0, 0);
                const QString quantity = TfDBData::QuantityText(material[1].toDouble());
                QVERIFY2(set.contains(QRegularExpression(
                             QRegularExpression::escape(name) + u".{0,30} "_s
                             + QRegularExpression::escape(quantity.simplified()) + u"( |$)"_s)),
                         qPrintable(name + u" " + quantity));
            }
            const db::Result workmen = rows(
                u"SELECT w.FirstName FROM agreement_workman aw JOIN workman w "
                "    ON w.WorkmanId = aw.WorkmanId WHERE aw.AgreementId = %1 AND aw.IsDeleted = 0"_s
                    .arg(row[0].toInt()));
            for (const auto &workman : workmen.rows)
                QVERIFY(set.contains(workman[0].toString()));
        }
        QCOMPARE(page, pages);

        // The drawings are printed at 250 pixels an inch or finer.
        QProcess images;
        images.start(u"pdfimages"_s, {u"-list"_s, pdf});
        images.waitForFinished(30000);
        const QStringList list = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n');
        int checked = 0;
        for (const QString &line : list.mid(2)) {
            const QStringList f = line.simplified().split(u' ');
            if (f.size() < 14 || f[2] != u"image"_s)
                continue;
            QVERIFY2(f[12].toInt() >= 250 && f[13].toInt() >= 250, qPrintable(line));
            ++checked;
        }
        QVERIFY(checked > 0);
        // Whatever names a contract on a page (its header, a footer) names the same one.
        static const QRegularExpression named(u"[Дд]оговор[уа]? № ([^\\s,]+)"_s);
        for (int p = 0; p < pages; ++p) {
            QStringList numbers;
            for (const report::PreparedItem &item : engine.document().pages[size_t(p)].items)
                for (const auto &match : named.globalMatch(item.text()))
                    numbers << match.captured(1);
            QVERIFY2(!numbers.isEmpty() && numbers.count(numbers.first()) == numbers.size(),
                     qPrintable(u"page %1 names %2"_s.arg(p + 1).arg(numbers.join(u", "_s))));
        }
    }

    // The offer and the contract sheet of two priced contracts: each line of each window
    // as the server prices it, the sums, and how long the offer holds.
    void offerAndItemisedSheet()
    {
        rows(u"UPDATE agreement SET IsSelected = 0"_s);
        const db::Result picked = rows(
            u"SELECT DISTINCT AgreementId FROM agreement_window_price WHERE IsDeleted = 0 "
            " ORDER BY AgreementId LIMIT 2"_s);
        QCOMPARE(int(picked.rows.size()), 2);
        for (const auto &row : picked.rows)
            rows(u"UPDATE agreement SET IsSelected = 1 WHERE AgreementId = %1"_s.arg(row[0].toInt()));
        openContracts(Today.addYears(-1), Today);
        PriceData &prices = PriceData::of(*m->data);
        int pages = 0;
        const QString offer = build(u"offer.xml"_s, &pages);
        QVERIFY2(pages >= 2, qPrintable(offer.left(300)));
        QVERIFY(offer.contains(u"Коммерческое предложение к договору №"_s));
        QVERIFY(offer.contains(u"Предложение действительно до %1."_s.arg(
            QDate::currentDate().addDays(14).toString(u"dd.MM.yyyy"_s))));
        const QString sheet = build(u"contract.xml"_s);
        for (const auto &row : picked.rows) {
            const AgreementPrice p = prices.ReadAgreementPrice(row[0]);
            QVERIFY(p.windows > 0 && p.problems == 0);
            for (const QString &text : {offer, sheet}) {
                QVERIFY2(text.contains(u"К оплате: %1"_s.arg(money(p.total))), qPrintable(text));
                // A long name may wrap in its cell: its part up to the list's name is read.
                for (const PriceLine &l : p.lines)
                    QVERIFY2(text.contains(words(l.name.section(u',', 0, 0)))
                                 && text.contains(money(*l.amount)),
                             qPrintable(l.name));
            }
        }
    }

    // The installers' order for one day: the ticked contracts of that day with their
    // addresses and workmen.
    void installersOrder()
    {
        // Takes the day with the most contracts that have workmen, and the earliest such day on a
        // tie.
        const db::Result day = rows(
            u"SELECT AData FROM agreement a WHERE IsDeleted = 0 "
            "   AND EXISTS (SELECT 1 FROM agreement_workman w WHERE w.AgreementId = a.AgreementId) "
            " GROUP BY AData ORDER BY COUNT(*) DESC, AData LIMIT 1"_s);
        const QDate date = day.rows.at(0).at(0).toDate();
        // The comparison itself gives 1 or 0, so a single statement ticks the contracts of that
        // day and clears the ticks of other days.
        rows(u"UPDATE agreement SET IsSelected = (AData = '%1')"_s.arg(date.toString(Qt::ISODate)));
        openContracts(date, date);
        // A contract with two workmen gives two rows here and one without workmen gives none, so
        // these rows cannot serve as the number of contracts. That is counted separately from the
        // ticks.
        const db::Result expected = rows(
            u"SELECT a.Number, c.Street, w.FirstName FROM agreement a "
            "  JOIN client c ON c.ClientId = a.ClientId "
            "  JOIN agreement_workman aw ON aw.AgreementId = a.AgreementId AND aw.IsDeleted = 0 "
            "  JOIN workman w ON w.WorkmanId = aw.WorkmanId "
            " WHERE a.AData = '%1' AND a.IsDeleted = 0"_s.arg(date.toString(Qt::ISODate)));
        QVERIFY(!expected.rows.empty());
        const int contracts = rows(u"SELECT COUNT(*) FROM agreement WHERE IsSelected = 1 AND IsDeleted = 0"_s)
                                  .rows.at(0).at(0).toInt();

        const QString text = build(u"installers.xml"_s);
        QVERIFY2(text.contains(u"Наряд на монтаж: %1"_s.arg(date.toString(u"dd.MM.yyyy"_s))),
                 qPrintable(text.left(300)));
        for (const auto &row : expected.rows) {
            QVERIFY(text.contains(u"Договор № %1 "_s.arg(row[0].toString())));
            QVERIFY(text.contains(u"Адрес: %1"_s.arg(row[1].toString())));
            QVERIFY(text.contains(row[2].toString()));
        }
        QVERIFY(text.contains(u"Договоров в наряде: %1"_s.arg(contracts)));
    }

    // The pay list of a month: each workman's earnings and the total.
    void payList()
    {
        const QDate first(2024, 5, 1), last(2024, 5, 31);
        db::Dataset &summary = *m->data->qWorkmanSalary;
        summary.close();
        summary.setParam(u"BeginDate"_s, first);
        summary.setParam(u"EndDate"_s, last);
        summary.open();
        const db::Result expected = rows(u"call GetWorkmanSalary('2024-05-01', '2024-05-31')"_s);
        const int summa = int(expected.columns.size()) - 1;
        double total = 0;
        for (const auto &row : expected.rows)
            total += row[summa].toDouble();
        QVERIFY(total > 0);

        const QString text = build(u"salary.xml"_s);
        QVERIFY2(text.contains(u"Ведомость оплаты работ: 01.05.2024 – 31.05.2024"_s),
                 qPrintable(text.left(300)));
        // Columns: WorkmanId, Name (the trade), FirstName, SecondName, LastName, summa.
        for (const auto &row : expected.rows)
            QVERIFY2(text.contains(u"%1 %2 %3 %4 %5"_s.arg(row[2].toString(), row[3].toString(),
                                                           row[4].toString(), row[1].toString(),
                                                           money(row[summa].toDouble()))),
                     qPrintable(row[2].toString()));
        QVERIFY2(text.contains(u"Итого начислено: %1"_s.arg(money(total))), qPrintable(text));

        // Under each workman the contracts of the month that list him, each once, and no
        // contract of another date.
        QStringList listed;
        for (const auto &row : expected.rows)
            listed << row[0].toString();
        const int contracts = rows(
            u"SELECT COUNT(DISTINCT aw.WorkmanId, aw.AgreementId) FROM agreement_workman aw "
            "  JOIN agreement a ON a.AgreementId = aw.AgreementId AND a.IsDeleted = 0 "
            " WHERE aw.IsDeleted = 0 AND a.AData BETWEEN '2024-05-01' AND '2024-05-31' "
            "   AND aw.WorkmanId IN (%1)"_s.arg(listed.join(u','))).rows.at(0).at(0).toInt();
        QVERIFY(contracts > 0);
        static const QRegularExpression line(u"договор № \\S+ от (\\d\\d\\.\\d\\d\\.\\d{4})"_s);
        int lines = 0;
        for (auto it = line.globalMatch(text); it.hasNext(); ++lines) {
            const QDate day = QDate::fromString(it.next().captured(1), u"dd.MM.yyyy"_s);
            QVERIFY2(day >= first && day <= last, qPrintable(day.toString()));
        }
        QCOMPARE(lines, contracts);
        // The window lists every date again once the report is over.
        QVERIFY(!m->data->qWorkmanSalaryDetail->isFiltered());
    }

    // The advertising money of a quarter: every row of it and the total.
    void advertisingMoney()
    {
        const QDate first(2024, 4, 1), last(2024, 6, 30);
        // The expected figures come from a query limited only by date and deletion, so the empty
        // third argument has to leave the rows otherwise unrestricted.
        m->data->OpenAdvertismentMoney(first, last, QVariant());
        const db::Result expected = rows(
            u"SELECT COUNT(*), SUM(summa) FROM advertisment_money "
            " WHERE IsDeleted = 0 AND AData BETWEEN '2024-04-01' AND '2024-06-30'"_s);
        const int count = expected.rows.at(0).at(0).toInt();
        // Checked before the sum is used, because SUM over no rows is NULL.
        QVERIFY(count > 0);

        const QString text = build(u"advertising.xml"_s);
        QVERIFY2(text.contains(u"Деньги на рекламу: 01.04.2024 – 30.06.2024"_s),
                 qPrintable(text.left(300)));
        QVERIFY(text.contains(u"Записей: %1"_s.arg(count)));
        QVERIFY2(text.contains(u"Итого: %1"_s.arg(money(expected.rows.at(0).at(1).toDouble()))),
                 qPrintable(text));
    }
};

QTEST_MAIN(tst_ShippedTemplates)
#include "tst_shipped_templates.moc"
