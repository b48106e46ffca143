#include "platform/report/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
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
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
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
                while (this->width(word) > width && word.size() > 1) {
                    int fit = 1;
                    while (fit < word.size() && this->width(word.left(fit + 1)) <= width)
                        ++fit;
                    lines << word.left(fit);
                    word = word.mid(fit);
                }
                line = word;
            }
            pos = spaceEnd;
        }
        lines << line;
        endParagraph();
    }
    return lines;
}

} // namespace report::detail
