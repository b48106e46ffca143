#pragma once

#include <QObject>

namespace db {

class Dataset;

// What windows bind to: exactly one dataset.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset, QObject *parent = nullptr)
        : QObject(parent)
        , m_dataset(dataset)
    {
    }
    Dataset *dataset() const { return m_dataset; }

private:
    Dataset *m_dataset;
};

} // namespace db
