#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

// The pictures of the demo firm's catalogs, drawn in code: window kinds on white, options
// and drip edges on the transparent fuchsia that the drawings leave out.
namespace demo {

enum class WindowKind { SingleSash, DoubleSash, TripleSash, BalconyDoor };
enum class OptionKind { MosquitoNet, ChildLock, AirValve, KeyHandle };
enum class OtlivKind { Narrow, Wide };

// One dimension position of a window kind: where its value is written on the annotated
// drawing (13-pixel margin included) and how it is turned.
struct PositionLayout
{
    QString name;
    int xpos = 0;
    int ypos = 0;
    int angle = 0;
    int minimum = 0; // range of believable measured values, in millimetres
    int maximum = 0;
};

constexpr int DrawingMargin = 13;
constexpr int LabelHeight = 11;
constexpr int CharWidth = 6;

QImage windowPicture(WindowKind kind);
// The positions of a kind, fitted to its picture (labels in the margins around it).
std::vector<PositionLayout> windowPositions(WindowKind kind);

QImage optionPicture(OptionKind kind);
QImage otlivPicture(OtlivKind kind);

// The byte image of a Windows bitmap file of `image`, as picture columns keep it (the
// program's own bitmap writer).
QByteArray bitmapFile(const QImage &image);

} // namespace demo
