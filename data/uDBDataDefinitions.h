#pragma once

#include "data/uDBData.h"
#include "platform/db/Field.h"

#include <QString>
#include <vector>

// The declarations of the module's datasets: one entry per dataset, its fields as a table.
namespace dbdata {

using DatasetMember = db::Dataset *TfDBData::*;
using SourceMember = db::DataSource *TfDBData::*;
using Rule = void (TfDBData::*)(db::Dataset &);

struct FieldRow
{
    db::FieldDef def;
    // The lookup dataset of a lookup field, resolved once every dataset exists.
    DatasetMember lookupDataset = nullptr;
};

struct ParamRow
{
    QString name;
    db::FieldType type;
};

struct DatasetDefinition
{
    QString name;
    DatasetMember dataset;
    SourceMember source;
    QString reportName; // empty: no report dataset
    QString readSql;
    QString deleteSql; // empty: rows are never deleted
    std::vector<ParamRow> params;
    std::vector<FieldRow> fields;
    Rule afterScroll = nullptr;
    Rule beforePost = nullptr;
    Rule afterEdit = nullptr;
    Rule afterPost = nullptr;
};

// All datasets in declaration order.
const std::vector<DatasetDefinition> &definitions();

} // namespace dbdata
