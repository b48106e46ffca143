#pragma once

// What the dataset and command module tests share: the three modules over a fresh
// database of the test's own, and a log of which datasets open in which order.

#include "data/uDBCommand.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "tests/support/TestServer.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>

namespace dbdatatest {

// A small firm: two of every kind that rules move between, norms for some combinations,
// three contracts of March 2024 (A1 with two windows, A2 without windows, A3 with one),
// each window with its dimension values, materials, drip edges and placed options.
// Keys follow the insertion order, starting at 1.
inline QString standardSeed()
{
    return QStringLiteral(R"sql(
INSERT INTO window_group(name) VALUES ('K1'), ('K2');
INSERT INTO apartment_planning(name) VALUES ('P1'), ('P2');
INSERT INTO workman_group(name) VALUES ('T1'), ('T2');
INSERT INTO size_position(name, xpos, ypos, angle) VALUES ('S1', 1, 1, 0), ('S2', 2, 2, 0), ('S3', 3, 3, 90);
INSERT INTO window_group_size_position(WindowGroupId, SizePositionId) VALUES (1, 1), (1, 2), (2, 3);
INSERT INTO otliv_group(name) VALUES ('O1'), ('O2');
INSERT INTO otliv_group_size_position(OtlivGroupId, SizePositionId) VALUES (1, 1), (2, 2), (2, 3);
INSERT INTO material(name, IsMaterial, IsPodokonnik, IsOtliv) VALUES ('M1', 1, 0, 0), ('M2', 0, 1, 0), ('M3', 0, 0, 1);
INSERT INTO apartment_window_material(ApartmentPlanningId, WindowGroupId, MaterialId, value)
  VALUES (1, 1, 1, 1.5), (1, 2, 2, 2), (2, 1, 3, 3), (2, 2, 1, 4);
INSERT INTO apartment_window_workman_salary(ApartmentPlanningId, WindowGroupId, WorkmanGroupId, value)
  VALUES (1, 1, 1, 100), (1, 1, 2, 200), (1, 2, 1, 300), (2, 2, 2, 400);
INSERT INTO `window`(WindowGroupId) VALUES (1), (2);
INSERT INTO otliv(OtlivGroupId) VALUES (1), (2);
INSERT INTO window_type(name) VALUES ('WT');
INSERT INTO window_profile(name) VALUES ('WP');
INSERT INTO Office(Name) VALUES ('Office1');
INSERT INTO client(FirstName) VALUES ('Иванов');
INSERT INTO workman(WorkmanGroupId, FirstName, SecondName, LastName) VALUES (1, 'W1', 'A', 'B'), (2, 'W2', 'C', 'D');
INSERT INTO money_operation(name) VALUES ('Аванс');
INSERT INTO operation_param_color(Name, FontColor, BGColor, IsVisibled) VALUES ('Замер', '0', '16777215', 1);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, summa, AData)
  VALUES (1, 1, 1, 'A1', 1000, '2024-03-01'), (1, 1, 2, 'A2', 500, '2024-03-02'), (1, 1, 1, 'A3', 700, '2024-03-03');
INSERT INTO agreement_payment(AgreementId, summa, AData) VALUES (1, 100, '2024-03-01'), (2, 50, '2024-03-02');
INSERT INTO agreement_workman(AgreementId, WorkmanId) VALUES (1, 1), (2, 2);
INSERT INTO agreement_operation_param_color(AgreementId, OperationParamColorId, IsFinished) VALUES (1, 1, 1), (2, 1, 0);
INSERT INTO agreement_window(AgreementId, WindowId, WindowTypeId, WindowProfileId) VALUES (1, 1, 1, 1), (1, 2, 1, 1), (3, 1, 1, 1);
INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value)
  VALUES (1, 1, '1200'), (1, 2, '800'), (2, 3, '600'), (3, 1, '900');
INSERT INTO agreement_window_material(AgreementWindowId, MaterialId, value) VALUES (1, 1, '2'), (2, 2, '1'), (3, 1, '5');
INSERT INTO agreement_window_otliv(AgreementWindowId, OtlivId, amount) VALUES (1, 1, 2), (1, 2, 1), (2, 2, 3), (3, 1, 1);
INSERT INTO agreement_window_otliv_size_position(AgreementWindowOtlivId, SizePositionId, value)
  VALUES (1, 1, '100'), (2, 2, '200'), (2, 3, '210'), (3, 2, '300'), (4, 1, '400');
INSERT INTO window_option(MaterialId) VALUES (1);
INSERT INTO agreement_window_option(AgreementWindowId, AgreementWindowMaterialId, WindowOptionId, xpos, ypos)
  VALUES (1, 1, 1, 10, 20), (2, 2, 1, 30, 40);
INSERT INTO agreement_window_operation_param_color(AgreementWindowId, OperationParamColorId, IsFinished)
  VALUES (1, 1, 1), (3, 1, 0);
INSERT INTO workman_consuption(WorkmanId, MoneyOperationId, summa, AData)
  VALUES (1, 1, 10, '2024-03-05'), (2, 1, 20, '2024-03-06'), (2, 1, 30, '2024-03-07');
INSERT INTO report(Name, FileName) VALUES ('Договор', 'agreement.xml');
INSERT INTO advertisment_money(AgreementId, summa, AData) VALUES (1, 99, '2024-03-01');
INSERT INTO advert_channel(name) VALUES ('C1');
)sql");
}

// The connection, dataset and command modules as start-up creates them, connected
// directly (no login dialog) to a fresh database loaded from server/korvana.sql and then
// `seed`.
class Modules
{
public:
    explicit Modules(const QString &seed = QString())
    {
        if (!seed.isEmpty())
            database.runSql(seed);
        custom.MyConnect.settings() = database.settings();
        custom.MyConnect.open();
        data = std::make_unique<TfDBData>();
        commands = std::make_unique<TfDBCommand>();
    }

    // The first column of the first row of a query, through the program's connection.
    QVariant scalar(const QString &sql)
    {
        const db::Result r = custom.MyConnect.execute(sql);
        return r.rows.empty() || r.rows.front().empty() ? QVariant() : r.rows.front().front();
    }

    testsupport::SharedDatabase database;
    TfDBCustom custom;
    std::unique_ptr<TfDBData> data;
    std::unique_ptr<TfDBCommand> commands;
};

// Records each dataset of the module that goes from closed to open, in order, as
// "qName" or, for a dataset with parameters, "qName(value,...)" with the parameter values
// in statement order ("null" for a parameter never set or set to null).
class OpenLog : public QObject
{
public:
    explicit OpenLog(TfDBData &module)
    {
        for (const TfDBData::DatasetEntry &e : module.Datasets()) {
            db::Dataset *ds = e.dataset;
            if (ds->isActive())
                m_open.insert(ds);
            connect(ds, &db::Dataset::stateChanged, this, [this, ds](db::Dataset::State s) {
                const bool active = s != db::Dataset::State::Inactive;
                if (active && !m_open.contains(ds))
                    opened << describe(*ds);
                if (active)
                    m_open.insert(ds);
                else
                    m_open.remove(ds);
            });
        }
    }

    QStringList opened;

    static QString describe(const db::Dataset &ds)
    {
        const QStringList names = db::Connection::parameterNames(ds.readSql());
        if (names.isEmpty())
            return ds.name();
        QStringList values;
        for (const QString &n : names) {
            const QVariant v = ds.param(n);
            values << (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        return ds.name() + QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }

private:
    QSet<db::Dataset *> m_open;
};

inline db::DataSource *sourceOf(const TfDBData &module, const db::Dataset *ds)
{
    for (const TfDBData::DatasetEntry &e : module.Datasets()) {
        if (e.dataset == ds)
            return e.source;
    }
    return nullptr;
}

inline QVariant value(db::Dataset *ds, const char *field)
{
    return ds->fieldByName(QString::fromLatin1(field)).value();
}

// The values of one field over the visible rows, read without moving the dataset.
inline QVariantList column(db::Dataset *ds, const char *field)
{
    QVariantList out;
    const int index = ds->fieldIndex(QString::fromLatin1(field));
    for (int row = 0; row < ds->recordCount(); ++row)
        out << ds->valueAt(row, index);
    return out;
}

// How many statements the connection has run so far (this query included).
inline int statementsRun(db::Connection &c)
{
    return c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"))
        .rows[0][1]
        .toInt();
}

// Whether every open dataset of the module holds what its own read gives for its
// parameters, row for row and field for field; the first difference, or empty.
inline QString differenceFromOwnReads(TfDBData &module)
{
    db::Connection &c = *module.connection();
    for (const TfDBData::DatasetEntry &e : module.Datasets()) {
        db::Dataset &ds = *e.dataset;
        if (!ds.isActive())
            continue;
        QList<db::Param> params;
        for (const QString &name : db::Connection::parameterNames(ds.readSql()))
            params.append({name, ds.param(name)});
        const db::Result own = c.execute(ds.readSql(), params);
        if (ds.rawRowCount() != int(own.rows.size()))
            return ds.name() + QStringLiteral(": %1 rows, its own read %2")
                                   .arg(ds.rawRowCount())
                                   .arg(own.rows.size());
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const int col = own.columnIndex(ds.field(f).name());
            if (ds.field(f).isLookup() || col < 0)
                continue;
            for (int r = 0; r < ds.rawRowCount(); ++r) {
                if (ds.rowValue(r, f) != own.rows[size_t(r)][size_t(col)])
                    return ds.name() + QStringLiteral(".") + ds.field(f).name()
                        + QStringLiteral(" differs in row %1").arg(r);
            }
        }
    }
    return QString();
}

} // namespace dbdatatest
