#pragma once

#include "platform/report/MemoryDataset.h"

#include <QString>

namespace reporttool {

// Reads a report dataset from a file: JSON (an array of objects, or an object with
// "fields" and "rows") or CSV (a header line, then one line per row; RFC 4180 quoting).
// The format follows the extension (.json, .csv). False with `error` set on failure.
bool loadDataset(const QString &path, report::MemoryDataset &out, QString *error);
bool parseJson(const QByteArray &data, report::MemoryDataset &out, QString *error);
bool parseCsv(const QByteArray &data, report::MemoryDataset &out, QString *error);

} // namespace reporttool
