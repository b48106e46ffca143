#include "tests/support/TableRows.h"

#include "tests/support/TestServer.h"

#include <QProcess>
#include <stdexcept>

namespace testsupport {

namespace {

QString quoted(const QString &name)
{
    QString n = name;
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QString literal(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QList<QByteArrayList> lines(const QByteArray &text)
{
    QList<QByteArrayList> out;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            out << line.split('\t');
    return out;
}

} // namespace

QByteArray queryText(const QString &database, const QString &sql)
{
    const db::ConnectionSettings s = serverSettings();
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                     QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.port),
                     QStringLiteral("-u"), s.user, QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"), sql};
    if (!database.isEmpty())
        args << database;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mariadb"), args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error("cannot start the mariadb client");
    p.closeWriteChannel();
    p.waitForFinished(300000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

QStringList baseTables(const QString &database)
{
    QStringList out;
    for (const QByteArrayList &row : lines(queryText(
             database, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' "
                                      "ORDER BY TABLE_NAME"))))
        out << QString::fromUtf8(row[0]);
    return out;
}

QMap<QString, QStringList> tableColumns(const QString &database)
{
    QMap<QString, QStringList> out;
    for (const QByteArrayList &row : lines(queryText(
             database, QStringLiteral("SELECT c.TABLE_NAME, c.COLUMN_NAME FROM information_schema.COLUMNS c "
                                      "JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA "
                                      "AND t.TABLE_NAME = c.TABLE_NAME AND t.TABLE_TYPE = 'BASE TABLE' "
                                      "WHERE c.TABLE_SCHEMA = DATABASE() "
                                      "ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION"))))
        out[QString::fromUtf8(row[0])] << QString::fromUtf8(row[1]);
    return out;
}

QByteArray tableRows(const QString &database, const QString &table, const QStringList &columns)
{
    QStringList key;
    for (const QByteArrayList &row : lines(queryText(
             database, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1 "
                                      "AND INDEX_NAME = 'PRIMARY' ORDER BY SEQ_IN_INDEX")
                           .arg(literal(table)))))
        key << quoted(QString::fromUtf8(row[0]));
    QStringList select;
    for (const QString &c : columns)
        select << quoted(c);
    // Every column as well, so that a table without a key still compares in a fixed order.
    const QString list = select.isEmpty() ? QStringLiteral("*") : select.join(QLatin1Char(','));
    const QString order = key.isEmpty() ? QStringLiteral("1") : key.join(QLatin1Char(','));
    return queryText(database, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                   .arg(list, quoted(table), order));
}

QMap<QString, QByteArray> everyTableRows(const QString &database)
{
    QMap<QString, QByteArray> out;
    for (const QString &table : baseTables(database))
        out[table] = tableRows(database, table);
    return out;
}

QByteArray schemaObjects(const QString &database)
{
    // A view's definition names its own database; two databases compare without it.
    return queryText(database, QStringLiteral(
        "SELECT 'routine', ROUTINE_TYPE, ROUTINE_NAME, ROUTINE_DEFINITION, SECURITY_TYPE, SQL_MODE "
        "  FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() "
        "UNION ALL SELECT 'view', TABLE_NAME, VIEW_DEFINITION, SECURITY_TYPE, '', '' "
        "  FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() "
        "UNION ALL SELECT 'trigger', TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_TIMING, "
        "       EVENT_MANIPULATION, ACTION_STATEMENT "
        "  FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
        "UNION ALL SELECT 'index', TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE "
        "  FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
        "UNION ALL SELECT 'column', TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
        "       COALESCE(COLUMN_DEFAULT, '-') "
        "  FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
        "ORDER BY 1, 2, 3"))
        .replace(QByteArray("`" + database.toUtf8() + "`."), QByteArray());
}

void fillEveryTable(const QString &database, int rows)
{
    struct Column
    {
        QString name, type, columnType;
        int length = 0, precision = 0, scale = 0;
    };
    QMap<QString, QList<Column>> tables;
    const QByteArray text = queryText(database, QStringLiteral(
        "SELECT c.TABLE_NAME, c.COLUMN_NAME, c.DATA_TYPE, c.COLUMN_TYPE, "
        "       COALESCE(c.CHARACTER_MAXIMUM_LENGTH, 0), COALESCE(c.NUMERIC_PRECISION, 0), "
        "       COALESCE(c.NUMERIC_SCALE, 0), c.EXTRA "
        "  FROM information_schema.COLUMNS c "
        "  JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA "
        "   AND t.TABLE_NAME = c.TABLE_NAME AND t.TABLE_TYPE = 'BASE TABLE' "
        " WHERE c.TABLE_SCHEMA = DATABASE() ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION"));
    for (const QByteArrayList &row : lines(text)) {
        const QString extra = QString::fromUtf8(row[7]).toLower();
        if (extra.contains(QLatin1String("auto_increment")) || extra.contains(QLatin1String("generated")))
            continue;
        Column c;
        c.name = QString::fromUtf8(row[1]);
        c.type = QString::fromUtf8(row[2]).toLower();
        c.columnType = QString::fromUtf8(row[3]).toLower();
        c.length = row[4].toInt();
        c.precision = row[5].toInt();
        c.scale = row[6].toInt();
        tables[QString::fromUtf8(row[0])] << c;
    }
    QString script = QStringLiteral("SET NAMES utf8mb4;\n");
    for (int i = 1; i <= rows; ++i) {
        for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
            if (t.key() == QLatin1String("schema_version"))
                continue; // the script's own one row
            QStringList names, values;
            for (const Column &c : t.value()) {
                QString v;
                const QString word = QStringLiteral("Окно «%1» O'Brien \\ x").arg(i);
                if (c.name == QLatin1String("IsDeleted"))
                    v = QStringLiteral("0");
                else if (c.type.contains(QLatin1String("char")) || c.type.contains(QLatin1String("text")))
                    v = literal(c.type.contains(QLatin1String("text")) ? word + QStringLiteral("\nстрока 2")
                                                                       : word.left(c.length));
                else if (c.type.contains(QLatin1String("blob")) || c.type.contains(QLatin1String("binary")))
                    v = QStringLiteral("UNHEX('00FF0A0D5C27%1')").arg(i, 2, 16, QLatin1Char('0'));
                else if (c.columnType.startsWith(QLatin1String("tinyint(1)")))
                    v = QString::number(i % 2);
                else if (c.type.endsWith(QLatin1String("int")))
                    v = QString::number(i);
                else if (c.type == QLatin1String("decimal"))
                    v = c.precision - c.scale >= 2 ? QStringLiteral("%1.25").arg(i + 10) : QStringLiteral("0");
                else if (c.type == QLatin1String("float") || c.type == QLatin1String("double"))
                    v = QStringLiteral("%1.5").arg(i);
                else if (c.type == QLatin1String("date"))
                    v = QStringLiteral("'2026-12-%1'").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
                else if (c.type == QLatin1String("datetime") || c.type == QLatin1String("timestamp"))
                    v = QStringLiteral("'2026-12-%1 10:%2:30'")
                            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0'));
                else if (c.type == QLatin1String("time"))
                    v = QStringLiteral("'09:%1:00'").arg(i % 60, 2, 10, QLatin1Char('0'));
                else
                    continue; // enum, set, bit, json: left to their defaults
                names << quoted(c.name);
                values << v;
            }
            // IGNORE: a row a trigger already made under the same key stays as it was.
            script += QStringLiteral("INSERT IGNORE INTO %1 (%2) VALUES (%3);\n")
                          .arg(quoted(t.key()), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        }
    }
    runScript(database, script);
}

} // namespace testsupport
