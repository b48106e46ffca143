#pragma once

#include <QDate>
#include <QString>
#include <functional>

class TfDBData;
class TfDBCommand;

namespace demo {

struct Options
{
    int contracts = 120;
    // Windows of every contract; 0 gives each contract one to four, mostly two.
    int windowsPerContract = 0;
    quint32 seed = 20240601;
    QDate today = QDate::currentDate(); // contracts fall in the six months before it
};

struct Summary
{
    int contracts = 0;
    int windows = 0;
    int dimensionValues = 0;
    int materials = 0;
    int options = 0;
    int otlivs = 0;
    int payments = 0;
};

// Fills an empty database of the program with a believable firm: catalogs with drawn
// pictures, positions fitted to them, norms, staff and money through the datasets and
// commands of the data module as the program's windows would; the contracts with their
// windows and every row below them with multi-row statements, a transaction per few
// hundred contracts, so that tens of thousands take a minute or two. Refuses (throws
// db::Error) a database whose catalogs already hold rows. `progress` hears a line now
// and then.
Summary fill(TfDBData &data, TfDBCommand &commands, const Options &options,
             const std::function<void(const QString &)> &progress = {});

} // namespace demo
