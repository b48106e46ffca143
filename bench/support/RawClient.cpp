#include "bench/support/RawClient.h"

#include <mysql.h>
#include <stdexcept>

namespace bench {

RawClient::RawClient(const db::ConnectionSettings &s)
    : m(mysql_init(nullptr))
{
    const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(),
                     password = s.password.toUtf8(), database = s.database.toUtf8();
    if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                            database.constData(), s.port, nullptr, CLIENT_MULTI_RESULTS))
        throw std::runtime_error(mysql_error(m));
    mysql_set_character_set(m, "utf8mb4");
}

RawClient::~RawClient()
{
    mysql_close(m);
}

void RawClient::run(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m, text.constData(), text.size()))
        throw std::runtime_error(mysql_error(m));
    do {
        if (MYSQL_RES *r = mysql_store_result(m)) {
            while (mysql_fetch_row(r)) { }
            mysql_free_result(r);
        }
    } while (mysql_next_result(m) == 0);
}

} // namespace bench
