#include "platform/report/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <memory>

namespace report::detail {

namespace {

constexpr double MeasureDpi = 1200;

const QPaintDevice *measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return image;
    }();
    return &device;
}

// Metrics per font, kept for the life of the program: a report uses a handful of fonts
// over and over.
const QFontMetricsF &metricsFor(const QFont &font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.key();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it.value();
    QFont f = font;
    f.setHintingPreference(QFont::PreferNoHinting);
    auto metrics = std::make_shared<QFontMetricsF>(f, measuringDevice());
    cache.insert(key, metrics);
    return *metrics;
}

} // namespace

QString TextMeasure::cutWord(const QString &word, double width, QStringList &lines) const
{
    // Each piece is found by doubling a prefix until it no longer fits, then halving the
    // gap: the work is about the piece's length times its logarithm, so a word of any
    // length is cut in time near its length (measuring all that is left of it for every
    // piece would be quadratic).
    const qsizetype n = word.size();
    qsizetype start = 0;
    while (start < n) {
        const qsizetype rest = n - start;
        qsizetype fits = 0, over = 0; // longest prefix known to fit, shortest known not to
        for (qsizetype k = 1;; k *= 2) {
            const qsizetype len = std::min(k, rest);
            if (this->width(QStringView(word).mid(start, len).toString()) <= width) {
                fits = len;
                if (len == rest)
                    break;
            } else {
                over = len;
                break;
            }
        }
        if (over == 0)
            return word.mid(start); // the rest fits on the line
        while (over - fits > 1) {
            const qsizetype mid = fits + (over - fits) / 2;
            if (this->width(QStringView(word).mid(start, mid).toString()) <= width)
                fits = mid;
            else
                over = mid;
        }
        // At least one character a line, even one wider than the line.
        const qsizetype piece = std::max<qsizetype>(fits, 1);
        if (piece == rest)
            return word.mid(start);
        lines << word.mid(start, piece);
        start += piece;
    }
    return {};
}

TextMeasure::TextMeasure(const QFont &font)
    : m_font(font)
{
    const QFontMetricsF &m = metricsFor(font);
    m_metrics = &m;
    m_scale = 25.4 / MeasureDpi;
    m_lineHeight = m.lineSpacing() * m_scale;
}

double TextMeasure::width(const QString &text) const
{
    return static_cast<const QFontMetricsF *>(m_metrics)->horizontalAdvance(text) * m_scale;
}

QStringList TextMeasure::layout(const QString &text, double width, bool wordWrap,
                                QList<bool> *wrapped) const
{
    // Most texts are one paragraph: kept whole, without splitting a copy off it.
    const QStringList paragraphs = text.contains(QLatin1Char('\n'))
        ? text.split(QLatin1Char('\n'))
        : QStringList {text};
    if (wrapped)
        wrapped->clear();
    if (!wordWrap || width <= 0) {
        if (wrapped)
            wrapped->fill(false, paragraphs.size());
        return paragraphs;
    }
    QStringList lines;
    // Every line but the paragraph's last one was broken by the wrap.
    auto endParagraph = [&] {
        if (!wrapped)
            return;
        while (wrapped->size() < lines.size())
            wrapped->append(true);
        wrapped->back() = false;
    };
    for (const QString &paragraph : paragraphs) {
        if (this->width(paragraph) <= width) {
            lines << paragraph;
            endParagraph();
            continue;
        }
        // Greedy: as many words as fit; a word wider than the line is cut by characters.
        QString line;
        int pos = 0;
        const int n = paragraph.size();
        while (pos < n) {
            int end = pos;
            while (end < n && paragraph[end] != QLatin1Char(' '))
                ++end;
            QString word = paragraph.mid(pos, end - pos);
            int spaceEnd = end;
            while (spaceEnd < n && paragraph[spaceEnd] == QLatin1Char(' '))
                ++spaceEnd;
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (this->width(candidate) <= width) {
                line = candidate;
            } else {
                if (!line.isEmpty()) {
                    lines << line;
                    line.clear();
                }
                line = cutWord(word, width, lines);
            }
            pos = spaceEnd;
        }
        lines << line;
        endParagraph();
    }
    return lines;
}

} // namespace report::detail
