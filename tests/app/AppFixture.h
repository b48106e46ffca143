#pragma once

// The program as start-up builds it, over a fresh database of the test's own, connected
// without the login dialog.

#include "app/Korvana.h"
#include "app/uMainForm.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "tests/support/TestServer.h"

#include <QVariant>
#include <functional>
#include <memory>

namespace apptest {

// A few rows in the catalogs the shell's tests walk through; keys follow the order.
inline QString catalogSeed()
{
    return QStringLiteral(R"sql(
INSERT INTO workman_group(name) VALUES ('Замерщик'), ('Монтажник');
INSERT INTO workman(WorkmanGroupId, FirstName, SecondName, LastName) VALUES (1, 'Петров', 'Пётр', 'Петрович');
INSERT INTO Office(Name) VALUES ('Центральный'), ('Северный');
INSERT INTO material(name, IsMaterial, IsPodokonnik, IsOtliv) VALUES ('Подоконник', 0, 1, 0);
INSERT INTO money_operation(name, IsGeneral) VALUES ('Аванс', 1);
INSERT INTO size_position(name, xpos, ypos, angle) VALUES ('Ширина', 10, 20, 0);
)sql");
}

struct StartedProgram
{
    // `adjust` changes the login's settings first (a test reaching the server through a
    // relay, say).
    explicit StartedProgram(const QString &seed = catalogSeed(),
                            const std::function<void(db::ConnectionSettings &)> &adjust = {})
        : database()
    {
        if (!seed.isEmpty())
            database.runSql(seed);
        TKorvana::Options options;
        db::ConnectionSettings settings = database.settings();
        if (adjust)
            adjust(settings);
        options.beforeConnect = [settings](TfDBCustom &custom) {
            custom.LoginPrompt = false;
            custom.MyConnect.settings() = settings;
        };
        program = std::make_unique<TKorvana>(options);
        started = program->Initialize();
    }

    // The first column of the first row, through a connection of its own.
    QVariant scalar(const QString &sql) const
    {
        db::Connection c;
        c.settings() = database.settings();
        c.open();
        const db::Result r = c.execute(sql);
        return r.rows.empty() || r.rows.front().empty() ? QVariant() : r.rows.front().front();
    }

    testsupport::SharedDatabase database;
    std::unique_ptr<TKorvana> program;
    bool started = false;
};

} // namespace apptest
