// Feeds arbitrary bytes to the report tool's data readers, as JSON and as CSV. Each either
// reads a dataset or refuses with a message; what it reads walks from first to last with
// every field's value readable.

#include "platform/report/MemoryDataset.h"
#include "tools/report/DataFiles.h"

#include <cstddef>
#include <cstdint>

namespace {

void walk(report::MemoryDataset &ds)
{
    ds.open();
    int rows = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        for (const QString &field : ds.fieldNames())
            (void)ds.value(field);
        if (++rows > ds.rowCount())
            __builtin_trap();
    }
    if (rows != ds.rowCount())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    using Parser = bool (*)(const QByteArray &, report::MemoryDataset &, QString *);
    for (Parser parse : {Parser(reporttool::parseJson), Parser(reporttool::parseCsv)}) {
        report::MemoryDataset ds;
        QString error;
        if (parse(bytes, ds, &error))
            walk(ds);
        else if (error.isEmpty())
            __builtin_trap();
    }
    return 0;
}
