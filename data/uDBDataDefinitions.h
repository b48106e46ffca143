#pragma once

#include "data/uDBData.h"
#include "platform/db/BatchRead.h"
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

// What a detail shows while a master it is read for stands on no row to read it for.
enum class WithoutMaster {
    // Closed, and left closed until the master stands on a stored row again: the master
    // has no current row, or is editing or inserting one.
    Closed,
    // Read for the key 0, which no row has, so it shows nothing: the master has no current
    // row, or one without a key yet.
    NoRows,
    // Left as it is, rows of the last master included: the master has no current row. A
    // row being inserted is read for as it is, its empty key included.
    Kept,
};

// One master of a dataset: whose current row the dataset is read for, and whose key its
// posted rows receive. The master's move reopens the dataset when `param` is set; a
// before-post rule copies the key when `postedField` is set.
struct MasterLink
{
    DatasetMember master;
    QString masterKey; // the master's key field, "AgreementId"
    QString param = {}; // the read parameter that receives it, "IDAgreement"; empty: not read for it
    QString postedField = {}; // the posted row's field that receives it; empty: none
    WithoutMaster without = WithoutMaster::Closed;
    // A row read for no master (a catalog row) keeps the key it was stored with; only a new
    // row takes the master's current one.
    bool newRowsOnly = false;
};

// One result set of the call that reads a master's details together: the dataset it
// fills (nullptr: a set that only names the keys the details below were read for, or one
// for `take`) and where the parameters of that dataset's own read come from.
struct ReadTogether
{
    DatasetMember dataset;
    std::vector<db::BatchRead::ParamSource> params = {};
    // A set that fills no dataset may go to this handler of the module instead.
    void (TfDBData::*take)(db::Result &&) = nullptr;
};

struct DatasetDefinition
{
    QString name;
    // What the staff call its rows' list ("Сотрудники"), for the messages they may meet.
    QString title;
    DatasetMember dataset;
    SourceMember source;
    QString reportName; // empty: no report dataset
    QString readSql;
    QString deleteSql; // empty: rows are never deleted
    std::vector<ParamRow> params;
    std::vector<FieldRow> fields;
    std::vector<MasterLink> masters = {}; // in the order a before-post rule copies their keys
    // The datasets a move of this one reopens, in order; each has a link to this one.
    std::vector<DatasetMember> details = {};
    // One server call that reads, for this dataset's current row, every detail its move
    // reopens and what their own rules then open for their first rows, each set as that
    // dataset's own read gives it; it takes the key under its details' parameter name.
    // Empty: the details are read one by one.
    QString detailsSql = {};
    std::vector<ReadTogether> detailsTogether = {};
    // One server call that opens this dataset with its details read together as above: a
    // set naming the first row's key (under the details' parameter name), this dataset's
    // own read, then the sets of detailsSql. Empty: an open reads the dataset alone.
    QString openSql = {};
    // Why a post that needs this dataset's current row is refused, in the staff's words.
    QString chooseFirst = {};
    Rule afterScroll = nullptr;
    Rule beforePost = nullptr;
    Rule afterEdit = nullptr;
    Rule afterPost = nullptr;
    Rule beforeScroll = nullptr;
};

// All datasets in declaration order.
const std::vector<DatasetDefinition> &definitions();

} // namespace dbdata
