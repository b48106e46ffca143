#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// What a band walks: a forward cursor over rows of named fields. The data module adapts
// its datasets to this; tests and the command-line tool use MemoryDataset. The engine only
// observes a dataset (the host owns it) and never asks for anything but a forward walk, so
// any cursor model can stand behind it.
//
// Cursor semantics: after first() the current row is the first one, or eof() holds when
// there are no rows; next() on the last row sets eof() and keeps the last row current, so
// value() still reads the last row afterwards.
class ReportDataset
{
public:
    virtual ~ReportDataset() = default;

    virtual bool isOpen() const = 0;
    // Opens a closed dataset; the engine calls it only when isOpen() is false.
    virtual void open() = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // Field names in their natural order. Must not move the cursor: the designer lists
    // them while the host's windows rely on their current rows.
    virtual QStringList fieldNames() const = 0;
    // The current row's value of a field (matched case-insensitively); an invalid QVariant
    // for an unknown field or when there is no current row.
    virtual QVariant value(const QString &field) const = 0;
    // Whether the field exists; by default looked up in fieldNames().
    virtual bool hasField(const QString &field) const
    {
        return fieldNames().contains(field, Qt::CaseInsensitive);
    }
    // What the designer titles a field with, in the staff's words; empty: its name.
    virtual QString fieldLabel(const QString &field) const
    {
        Q_UNUSED(field);
        return {};
    }
};

} // namespace report
