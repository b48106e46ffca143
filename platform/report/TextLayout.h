#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace report::detail {

// Text measured in millimetres at a fixed high resolution, so that a report breaks its
// lines the same way whatever device it is later shown or printed on.
class TextMeasure
{
public:
    explicit TextMeasure(const QFont &font);
    double lineHeight() const { return m_lineHeight; }
    double width(const QString &text) const;

    // Breaks `text` into lines: at every '\n', and with `wordWrap` also between words (or
    // inside a word longer than the width) so that each line fits `width` mm.
    // With `wrapped`, also whether each line was broken by the wrap (its paragraph goes on
    // in the next line).
    QStringList layout(const QString &text, double width, bool wordWrap,
                       QList<bool> *wrapped = nullptr) const;

private:
    // Cuts a word wider than `width` into pieces that fit, appending all but the last to
    // `lines`; returns the last piece.
    QString cutWord(const QString &word, double width, QStringList &lines) const;

    QFont m_font;
    double m_lineHeight = 0;
    double m_scale = 0; // mm per measuring pixel
    const void *m_metrics = nullptr;
};

} // namespace report::detail
