#pragma once

// The data and command modules over a database of the test program's own, with the
// picture catalogs' tables emptied and the reference data reopened before each test.

#include "data/uDBCommand.h"
#include "data/uDBData.h"
#include "drawings/ImageTools/BitmapFile.h"
#include "platform/db/Connection.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

namespace drawingstest {

inline Bitmap solid(int w, int h, QRgb color)
{
    Bitmap b(w, h);
    b.canvas().fill(color);
    return b;
}

struct Firm
{
    Firm()
    {
        connection.settings() = database.settings();
        connection.open();
        data = std::make_unique<TfDBData>(&connection);
        commands = std::make_unique<TfDBCommand>(&connection);
    }

    // Empties the catalogs of pictures, kinds and positions, runs `seed` and reopens the
    // reference data as start-up does.
    void reset(const QString &seed)
    {
        for (const auto &e : data->Datasets())
            e.dataset->close();
        for (const char *table :
             {"window_group_size_position", "otliv_group_size_position", "size_position", "window",
              "window_group", "window_option", "material", "otliv", "otliv_group"})
            execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(table)));
        if (!seed.isEmpty())
            database.runSql(seed);
        if (!data->OpenReferenceData())
            qFatal("the reference data did not open");
    }

    void execute(const QString &sql, const QList<db::Param> &params = {})
    {
        connection.execute(sql, params);
    }
    QVariant scalar(const QString &sql)
    {
        const db::Result r = connection.execute(sql);
        return r.rows.empty() ? QVariant() : r.rows.front().front();
    }
    QList<Bitmap> pictures(const QString &sql)
    {
        QList<Bitmap> out;
        for (const auto &row : connection.execute(sql).rows)
            out << ReadBitmapBlob(row.front().toByteArray());
        return out;
    }
    void reopen(std::initializer_list<db::Dataset *> datasets)
    {
        for (db::Dataset *ds : datasets) {
            ds->close();
            ds->open();
        }
    }

    testsupport::SharedDatabase database;
    db::Connection connection;
    std::unique_ptr<TfDBData> data;
    std::unique_ptr<TfDBCommand> commands;
};

} // namespace drawingstest
