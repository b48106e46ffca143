#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class Bitmap;
class QLabel;

namespace db {
class Dataset;
}

// A drawing that is composed again whenever one of the datasets it reads changes: a row
// typed into, a row added or removed, another current row, a reopen. It is composed only
// while shown, once per burst of changes; an unreadable picture is said in its place.
class LayoutPreview : public QScrollArea
{
    Q_OBJECT
public:
    explicit LayoutPreview(std::function<Bitmap()> compose, QWidget *parent = nullptr);

    void watch(db::Dataset *dataset);
    // Composes now (tests and the first show).
    void refresh();

    const QImage &image() const { return m_image; }
    QString errorText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void schedule();

    std::function<Bitmap()> m_compose;
    QLabel *m_label;
    QImage m_image;
    bool m_scheduled = false;
};
