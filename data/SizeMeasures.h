#pragma once

#include <QHash>
#include <QObject>
#include <QVariant>

class TfDBData;

// Which position of a kind's layout is the window's width or height, or a drip edge's
// length: what the price and the lists of windows read the measured sizes by. Kept on the
// server with the kind's positions; read once here for every kind, and again after a mark
// is set. Owned by the data module (one per module, made on first use).
class SizeMeasures : public QObject
{
    Q_OBJECT
public:
    enum Kind { WindowKind = 1, OtlivKind = 2 };
    enum Measure { Width = 1, Height = 2, Length = 3 };

    // The data module's one instance.
    static SizeMeasures &of(TfDBData &data);

    // Reads the marks of every kind (one call).
    void load();
    bool isLoaded() const { return m_loaded; }
    // The position marked as `measure` for the kind, or null (none, or not yet read).
    QVariant position(Kind kind, const QVariant &group, Measure measure) const;
    // Marks `sizePosition` of the kind's layout as `measure` (a null one takes the mark
    // off), taking it off any other position of the kind, and reads the marks again.
    void set(Kind kind, const QVariant &group, Measure measure, const QVariant &sizePosition);

signals:
    void changed();

private:
    explicit SizeMeasures(TfDBData &data);
    static quint64 keyOf(Kind kind, qint64 group, Measure measure);

    TfDBData &m_data;
    QHash<quint64, QVariant> m_marks;
    bool m_loaded = false;
};
