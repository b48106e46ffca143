// Takes the README's pictures of the designer and the preview over a contract sheet.
//   xvfb-run -a -s "-screen 0 1600x1000x24" report_windows_shots docs/designer.png docs/preview.png
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/windows/DataTree.h"
#include "platform/report/windows/DesignCanvas.h"
#include "platform/report/windows/DesignerWindow.h"
#include "platform/report/windows/PageView.h"
#include "platform/report/windows/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

using namespace report;

namespace {

// Geometry is in millimetres from the top left of the band that holds the object. Font, colour and
// alignment are set explicitly, so the pictures do not depend on what makeObject chooses for them.
// Text is centred vertically; a caller that needs otherwise changes the returned object.
ReportObject text(const QString &name, const QRectF &g, const QString &value, double pt = 10,
                  bool bold = false, HAlign align = HAlign::Left)
{
    ReportObject o = Template::makeObject(ObjectKind::Text, name, g);
    o.text = value;
    o.font = QFont(QStringLiteral("Arial"));
    o.font.setPointSizeF(pt);
    o.font.setBold(bold);
    o.fontColor = Qt::black;
    o.hAlign = align;
    o.vAlign = VAlign::Center;
    return o;
}

// Fixes the size at 9 points and turns on all four frame sides. Cells placed edge to edge, such as
// 0 to 10 and then 10 to 80, draw their borders on the same line and read as one table.
ReportObject cell(const QString &name, const QRectF &g, const QString &value, HAlign align,
                  bool heading = false)
{
    ReportObject o = text(name, g, value, 9, heading, align);
    o.frame.setAll(true);
    if (heading)
        o.fill = QColor(226, 232, 240);
    return o;
}

QImage windowDrawing()
{
    QImage image(240, 200, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so the white fill must come before
    // any drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 4));
    p.drawRect(30, 20, 180, 150);
    // The middle bar stands at 120, which is the frame's left edge 30 plus half its width of 180,
    // and runs the frame's full height from 20 to 170.
    p.drawLine(120, 20, 120, 170);
    p.setPen(QPen(QColor(110, 150, 200), 2));
    p.drawLine(40, 30, 110, 160);
    p.drawLine(130, 100, 200, 30);
    p.setPen(Qt::black);
    QFont f(QStringLiteral("Arial"));
    // A size in pixels keeps the labels in proportion to the 240 by 200 drawing whatever the
    // screen resolution.
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRect(30, 172, 180, 24), Qt::AlignCenter, QStringLiteral("1450"));
    p.save();
    // Moves the origin to half the frame's height, 20 + 150 / 2 = 95, then turns the axes so the
    // text reads upwards. The rectangle below then covers x 4 to 24 and y 55 to 135, left of the
    // frame. Save and restore keep the turn from affecting later drawing.
    p.translate(20, 95);
    p.rotate(-90);
    p.drawText(QRect(-40, -16, 80, 20), Qt::AlignCenter, QStringLiteral("1400"));
    p.restore();
    return image;
}

Template contractSheet()
{
    Template t = Template::empty();
    // These names must match the ones main() registers with the engine and the ones written inside
    // the bracketed expressions.
    t.datasets << "frxAgreement"
               << "frxAgreementWindow";
    // A reference into the template's page list, so it holds only as long as no page is added or
    // removed before the bands are assigned.
    TemplatePage &page = t.pages.front();

    Band head;
    head.kind = BandKind::MasterData;
    head.name = "MasterData1";
    head.dataset = "frxAgreement";
    // The column headings start at 50 and are 8 high, so they end exactly at the band's lower edge
    // and the first detail row joins them without a gap.
    head.height = 58;
    head.startNewPage = true;
    // The heading widths 10, 70, 22, 22, 16, 25 and 25 add up to 190. The detail cells repeat the
    // same left edges and widths, so a column must be changed in both lists.
    head.objects = {
        text("Firm", QRectF(0, 0, 190, 6), "Window installation company", 9, false, HAlign::Right),
        text("Caption", QRectF(0, 7, 190, 9), "CONTRACT No. [frxAgreement.\"Number\"]", 16, true,
             HAlign::Center),
        text("Dated", QRectF(0, 16, 190, 6), "dated [frxAgreement.\"AgreementDate\"]", 10, false,
             HAlign::Center),
        text("ClientLabel", QRectF(0, 25, 30, 6), "Customer:", 10, true),
        text("Client", QRectF(30, 25, 160, 6), "[frxAgreement.\"Client\"]"),
        text("AddressLabel", QRectF(0, 31, 30, 6), "Address:", 10, true),
        text("Address", QRectF(30, 31, 160, 6), "[frxAgreement.\"Address\"]"),
        text("PhoneLabel", QRectF(0, 37, 30, 6), "Phone:", 10, true),
        text("Phone", QRectF(30, 37, 70, 6), "[frxAgreement.\"Phone\"]"),
        cell("HNo", QRectF(0, 50, 10, 8), "No.", HAlign::Center, true),
        cell("HName", QRectF(10, 50, 70, 8), "Window", HAlign::Center, true),
        cell("HWidth", QRectF(80, 50, 22, 8), "Width", HAlign::Center, true),
        cell("HHeight", QRectF(102, 50, 22, 8), "Height", HAlign::Center, true),
        cell("HCount", QRectF(124, 50, 16, 8), "Qty", HAlign::Center, true),
        cell("HPrice", QRectF(140, 50, 25, 8), "Price", HAlign::Center, true),
        cell("HSum", QRectF(165, 50, 25, 8), "Sum", HAlign::Center, true),
    };

    Band rows;
    rows.kind = BandKind::DetailData;
    rows.name = "DetailData1";
    rows.dataset = "frxAgreementWindow";
    // Equal to the height of its cells, so consecutive rows touch and the table has no gaps.
    rows.height = 7;
    DisplayFormat money;
    money.kind = DisplayFormat::Kind::Number;
    money.decimals = 2;
    money.thousandsSeparator = " ";
    rows.objects = {
        cell("No", QRectF(0, 0, 10, 7), "[Line#]", HAlign::Center),
        cell("WindowName", QRectF(10, 0, 70, 7), "[frxAgreementWindow.\"Name\"]", HAlign::Left),
        cell("Width", QRectF(80, 0, 22, 7), "[frxAgreementWindow.\"Width\"]", HAlign::Right),
        cell("Height", QRectF(102, 0, 22, 7), "[frxAgreementWindow.\"Height\"]", HAlign::Right),
        cell("Count", QRectF(124, 0, 16, 7), "[frxAgreementWindow.\"Count\"]", HAlign::Center),
        cell("Price", QRectF(140, 0, 25, 7), "[frxAgreementWindow.\"Price\"]", HAlign::Right),
        cell("Sum", QRectF(165, 0, 25, 7), "[frxAgreementWindow.\"Sum\"]", HAlign::Right),
    };
    // Formats are set by position: 5 is Price and 6 is Sum. Putting a cell in front of them means
    // changing these indexes.
    rows.objects[5].format = money;
    rows.objects[6].format = money;

    Band footer;
    footer.kind = BandKind::DataFooter;
    footer.name = "Footer1";
    footer.height = 80;
    ReportObject picture
        = Template::makeObject(ObjectKind::Picture, "vWindowImage", QRectF(0, 4, 60, 50));
    picture.picture = windowDrawing();
    picture.frame.setAll(true);
    ReportObject total
        = text("TotalLabel", QRectF(110, 4, 55, 7), "Contract sum:", 10, true, HAlign::Right);
    ReportObject sum = text("vAgreementTotal", QRectF(165, 4, 25, 7), "[frxAgreement.\"summa\"]",
                            10, true, HAlign::Right);
    // The format has to be set before the object list is assigned below, because that list takes
    // copies of the local objects.
    sum.format = money;
    ReportObject owed
        = text("OwedLabel", QRectF(110, 11, 55, 7), "Still to pay:", 10, false, HAlign::Right);
    ReportObject balance = text("vAgreementSumma", QRectF(165, 11, 25, 7),
                                "[frxAgreement.\"Owed\"]", 10, false, HAlign::Right);
    balance.format = money;
    ReportObject terms = text("Terms", QRectF(65, 24, 125, 26),
                              "The firm measures, delivers and installs the windows listed "
                              "above within 30 days of the first payment. The customer pays "
                              "the rest on completion.",
                              9);
    terms.vAlign = VAlign::Top;
    // A line object with zero height is horizontal; its 80 mm width is the space for the
    // signature.
    ReportObject line1 = Template::makeObject(ObjectKind::Line, "SignFirm", QRectF(0, 70, 80, 0));
    ReportObject line2
        = Template::makeObject(ObjectKind::Line, "SignClient", QRectF(110, 70, 80, 0));
    footer.objects
        = {picture,
           total,
           sum,
           owed,
           balance,
           terms,
           line1,
           line2,
           text("SignFirmLabel", QRectF(0, 71, 80, 6), "for the firm", 8, false, HAlign::Center),
           text("SignClientLabel", QRectF(110, 71, 80, 6), "customer", 8, false, HAlign::Center)};

    Band pageFooter;
    pageFooter.kind = BandKind::PageFooter;
    pageFooter.name = "PageFooter1";
    pageFooter.height = 8;
    pageFooter.objects = {text("PageNo", QRectF(100, 1, 90, 6), "Page [Page#] of [TotalPages#]", 8,
                               false, HAlign::Right)};

    // The bands are copied into the page here, so a change to the local variables after this line
    // would not reach the template.
    page.bands = {head, rows, footer, pageFooter};
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication removes the options it understands from argc and argv, so the count below sees
    // only the two file names.
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s designer.png preview.png\n", argv[0]);
        return 2;
    }
    const QString designerShot = QString::fromLocal8Bit(argv[1]);
    const QString previewShot = QString::fromLocal8Bit(argv[2]);

    // Each row added below gives its values in this column order.
    MemoryDataset agreements(
        {"AgreementId", "Number", "AgreementDate", "Client", "Address", "Phone", "summa", "Owed"});
    // The total is typed in, not computed, and has to agree with the window rows: 37200 + 21400 +
    // 14200 + 11800 = 84600.
    agreements.addRow({1, "2024-117", "12.03.2024", "Ivanova Marina Petrovna",
                       "Lesnaya st. 14, apt. 52", "+7 912 555-41-20", 84600.0, 34600.0});
    agreements.addRow({2, "2024-118", "13.03.2024", "Sokolov Andrei Viktorovich",
                       "Sadovaya st. 3, apt. 7", "+7 912 555-10-02", 41250.0, 0.0});
    agreements.addRow({3, "2024-121", "15.03.2024", "Kuznetsova Olga Ivanovna",
                       "Mira ave. 101, apt. 219", "+7 912 555-77-31", 126300.0, 96300.0});
    MemoryDataset windows({"AgreementId", "Name", "Width", "Height", "Count", "Price", "Sum"});
    windows.addRow({1, "Two-leaf window, tilt and turn", 1450, 1400, 2, 18600.0, 37200.0});
    windows.addRow({1, "Balcony door", 700, 2100, 1, 21400.0, 21400.0});
    windows.addRow({1, "Kitchen window, fixed", 1200, 1300, 1, 14200.0, 14200.0});
    windows.addRow({1, "Window sill 300 mm", 1500, 300, 3, 3933.33, 11800.0});
    windows.addRow({2, "Three-leaf window", 2050, 1400, 1, 29850.0, 29850.0});
    windows.addRow({2, "Drip edge 150 mm", 2050, 150, 1, 11400.0, 11400.0});
    // Six rows of 18600 make 111600, and the balcony block's 14700 brings the third contract to
    // its total of 126300.
    for (int i = 0; i < 6; ++i)
        windows.addRow({3, QStringLiteral("Two-leaf window, room %1").arg(i + 1), 1450, 1400, 1,
                        18600.0, 18600.0});
    windows.addRow({3, "Balcony block", 2200, 2100, 1, 14700.0, 14700.0});
    // Links each window to its contract through the key column that both datasets name
    // AgreementId.
    windows.setMaster(&agreements, "AgreementId", "AgreementId");

    Engine engine;
    // The engine is given the addresses of local datasets. They are declared before it and so are
    // destroyed after it.
    engine.setDataset("frxAgreement", &agreements);
    engine.setDataset("frxAgreementWindow", &windows);
    engine.addFunction("procedure GETALLWINDOWIMAGE();");
    engine.addFunction("procedure GETAGREEMENTPAYMENT();");
    engine.setTemplate(contractSheet());
    engine.setFileName(QStringLiteral("contract.fr3"));

    // A picture that cannot be saved sets this to 1 but does not stop the run, so the other
    // picture is still attempted.
    int status = 0;
    {
        DesignerSettings settings;
        settings.templateExtension = QStringLiteral("fr3");
        DesignerWindow designer(engine, settings);
        designer.resize(1560, 960);
        designer.show();
        designer.dataTree()->setCurrentItem(
            designer.dataTree()->fieldItem("frxAgreementWindow", "Price"));
        designer.document()->selectObjects({"Caption"});
        // Lets the window lay itself out first. The scroll bar is then put back to the top, and
        // the second pass handles the resulting events before the grab.
        QApplication::processEvents();
        designer.canvasArea()->scrollArea()->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        if (!designer.grab().save(designerShot))
            status = 1;
        // The selection and layout are only for show; marking the document saved keeps the
        // unsaved-changes question from appearing as the designer goes away.
        designer.document()->markSaved();
    }
    {
        // Fills engine.document(), which the preview shows and the page count at the end reads, so
        // it must succeed before either is used.
        if (!engine.prepare()) {
            std::fprintf(stderr, "%s\n", qPrintable(engine.errorString()));
            return 1;
        }
        PreviewWindow preview(engine);
        // Clears any maximised state, in which the size set next would not apply.
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1560, 960);
        preview.show();
        preview.action("actOutline")->trigger();
        QApplication::processEvents();
        preview.pageView()->setZoom(0.75);
        preview.action("actFind")->trigger();
        preview.find(QStringLiteral("Balcony"));
        // The search may move the view to a hit, so the first page is brought back before the
        // picture is taken.
        preview.goToPage(0);
        QApplication::processEvents();
        if (!preview.grab().save(previewShot))
            status = 1;
    }
    std::printf("pages: %d\n", engine.document().pageCount());
    return status;
}
