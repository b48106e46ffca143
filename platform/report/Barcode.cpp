/*
 * Encodes text as a barcode with the Zint library and turns the result into drawable report items.
 * encodeBarcode fills a BarcodeSymbol with modules, readable text and quiet zones; barcodePath
 * scales that symbol into a rectangle; barcodeItems wraps the path, and a text line for linear
 * codes, as PreparedItems. The functions share no state, and the symbol is the one thing passed
 * between them. A failed encoding comes back as an empty symbol with a message, and an empty
 * symbol draws nothing in the later steps.
 */
#include "platform/report/Barcode.h"

#include "platform/report/TextLayout.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <zint.h>

namespace report {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("report::Barcode", text);
}

// The longest data we hand the encoder: more than any symbology here holds, so a runaway
// value is refused at once instead of being copied around.
constexpr int MaxData = 8000;

// Twelve digits pass with no test of a check digit; with thirteen the last one must match the sum
// of the others. Other lengths and any character outside 0 to 9, such as digits of other scripts,
// are refused with a message.
bool ean13Digits(const QString &data, QString *error)
{
    const bool digits
        = !data.isEmpty() && std::all_of(data.begin(), data.end(), [](QChar c) {
              return c >= QLatin1Char('0') && c <= QLatin1Char('9');
          });
    if (!digits || (data.size() != 12 && data.size() != 13)) {
        *error = tr("EAN-13 takes 12 or 13 digits, not \"%1\"").arg(data.left(40));
        return false;
    }
    if (data.size() == 13) {
        int sum = 0;
        // Digits at even indexes weigh 1, those at odd indexes 3. For 4006381333931 the first
        // twelve sum to 89, so the check digit is 10 - 9 = 1, which is the last digit.
        for (int i = 0; i < 12; ++i)
            sum += (data[i].unicode() - '0') * (i % 2 ? 3 : 1);
        // The outer remainder turns 10 into 0 when the sum is a multiple of ten, as with 90.
        const int check = (10 - sum % 10) % 10;
        if (data[12].unicode() - '0' != check) {
            *error = tr("the check digit of EAN-13 \"%1\" is wrong: it should be %2")
                         .arg(data)
                         .arg(check);
            return false;
        }
    }
    return true;
}

} // namespace

BarcodeSymbol encodeBarcode(BarcodeKind kind, QrErrorLevel level, const QString &data,
                            QString *error)
{
    BarcodeSymbol out;
    QString why;
    if (data.isEmpty())
        return out;
    if (data.size() > MaxData) {
        why = tr("the data is too long for a barcode (%1 characters)").arg(data.size());
    } else if (kind == BarcodeKind::Ean13 && !ean13Digits(data, &why)) {
        // why is set
    } else {
        // The custom deleter frees the Zint symbol on each way out of this block, including the
        // early return on success.
        std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(),
                                                                 &ZBarcode_Delete);
        if (!s) {
            why = tr("out of memory");
        } else {
            const QByteArray bytes = data.toUtf8();
            switch (kind) {
            case BarcodeKind::Code128:
                s->symbology = BARCODE_CODE128;
                s->input_mode = UNICODE_MODE; // UTF-8 in, Latin-1 in the symbol
                out.quietLeft = out.quietRight = 10;
                break;
            case BarcodeKind::Ean13:
                s->symbology = BARCODE_EANX;
                s->input_mode = DATA_MODE;
                out.quietLeft = 11;
                out.quietRight = 7;
                break;
            case BarcodeKind::Qr:
                s->symbology = BARCODE_QRCODE;
                // The UTF-8 bytes as they are, without an ECI mark: what payment apps read.
                s->input_mode = DATA_MODE;
                // Zint numbers the QR error levels from 1, so the enum has to list them in the
                // same order starting at 0.
                s->option_1 = int(level) + 1;
                out.quietLeft = out.quietRight = out.quietVertical = 4;
                out.linear = false;
                break;
            }
            const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(
                                                        bytes.constData()),
                                           int(bytes.size()));
            // Codes below ZINT_ERROR are success or mere warnings, for which a symbol exists, so
            // they go on to the copy.
            if (rc >= ZINT_ERROR) {
                if (rc == ZINT_ERROR_TOO_LONG)
                    why = tr("the data is too long for this barcode");
                else if (kind == BarcodeKind::Code128 && rc == ZINT_ERROR_INVALID_DATA)
                    why = tr("Code 128 takes only Latin letters, digits and signs, not \"%1\"")
                              .arg(data.left(40));
                else
                    why = tr("the data cannot be encoded (%1)")
                              .arg(QString::fromUtf8(s->errtxt));
            } else if (s->rows <= 0 || s->width <= 0 || s->rows > 200 || s->width > 1152) {
                // The size is tested before the copy below reads encoded_data, so an odd size ends
                // as a message and not as a read past a row. A width of 1152 modules takes 144
                // bytes.
                why = tr("the data cannot be encoded");
            } else {
                out.rows = s->rows;
                out.columns = s->width;
                out.modules.resize(size_t(out.rows) * size_t(out.columns));
                // Zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of
                // byte 1.
                for (int y = 0; y < out.rows; ++y)
                    for (int x = 0; x < out.columns; ++x)
                        out.modules[size_t(y * out.columns + x)]
                            = (s->encoded_data[y][x >> 3] >> (x & 7)) & 1;
                out.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
                if (out.linear && out.text.isEmpty())
                    out.text = data;
                return out;
            }
        }
    }
    if (error)
        *error = why;
    // A fresh symbol is returned because `out` may already hold quiet zones from the switch above.
    return BarcodeSymbol {};
}

QPainterPath barcodePath(const BarcodeSymbol &symbol, const QRectF &rect, double textHeight)
{
    QPainterPath path;
    // With the winding rule, rectangles that overlap by a rounding error stay filled; the odd-even
    // rule would leave the overlap light.
    path.setFillRule(Qt::WindingFill);
    if (symbol.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return path;
    const int across = symbol.columns + symbol.quietLeft + symbol.quietRight;
    double mw, mh, x0, y0;
    if (symbol.linear) {
        // The quiet zones take their share of the width. An EAN-13 of 95 columns with 11 and 7
        // light modules is 113 across, so in 37.29 mm a module is 0.33 mm wide.
        mw = rect.width() / across;
        mh = std::max(0.0, rect.height() - textHeight) / symbol.rows;
        x0 = rect.left() + symbol.quietLeft * mw;
        y0 = rect.top();
    } else {
        const int down = symbol.rows + 2 * symbol.quietVertical;
        // The tighter direction sets the module size. A 21 x 21 symbol with 4 light modules around
        // is 29 across; in 58 x 29 mm a module is 1 mm, and the symbol starts 18.5 mm from the
        // left.
        mw = mh = std::min(rect.width() / across, rect.height() / down);
        x0 = rect.left() + (rect.width() - symbol.columns * mw) / 2;
        y0 = rect.top() + (rect.height() - symbol.rows * mh) / 2;
    }
    // A text line as tall as the rectangle leaves no height for bars, and the path stays empty.
    if (mh <= 0)
        return path;
    for (int y = 0; y < symbol.rows; ++y) {
        int x = 0;
        while (x < symbol.columns) {
            if (!symbol.at(y, x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < symbol.columns && symbol.at(y, end))
                ++end;
            path.addRect(QRectF(x0 + x * mw, y0 + y * mh, (end - x) * mw, mh));
            x = end;
        }
    }
    return path;
}

void barcodeItems(const BarcodeSymbol &symbol, const QRectF &rect, const QFont &font,
                  const QColor &color, bool showText, const QString &objectName,
                  std::vector<PreparedItem> &out)
{
    if (symbol.isEmpty())
        return;
    const bool text = symbol.linear && showText && !symbol.text.isEmpty();
    // The text height is measured first because the bars must give up that much at the bottom; it
    // is 0 when no line is shown.
    const double textHeight = text ? detail::TextMeasure(font).lineHeight() : 0;
    PreparedItem bars;
    bars.kind = PreparedItem::Kind::Path;
    bars.objectName = objectName;
    bars.path = barcodePath(symbol, rect, textHeight);
    bars.rect = bars.path.boundingRect();
    bars.fill = color.isValid() ? color : QColor(Qt::black);
    bars.lineStyle = Qt::NoPen;
    out.push_back(std::move(bars));
    if (!text)
        return;
    PreparedItem line;
    line.kind = PreparedItem::Kind::Text;
    line.objectName = objectName;
    line.rect = QRectF(rect.left(), rect.bottom() - textHeight, rect.width(), textHeight);
    line.lines = QStringList {symbol.text};
    line.lineHeight = textHeight;
    line.font = font;
    line.fontColor = color;
    line.hAlign = HAlign::Center;
    line.padding = 0;
    line.frame.setAll(false);
    out.push_back(std::move(line));
}

} // namespace report
