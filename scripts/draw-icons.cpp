// Draws Brindlow's six 16x16 icons into resources/images/. The PNGs are kept in
// the repository, so this only runs when an icon is changed:
//
//   g++ -std=c++17 -fPIC scripts/draw-icons.cpp -o /tmp/draw-icons $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw-icons resources/images

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextStream>

#include <functional>

namespace {

const QColor kInk(40, 44, 70);
const QColor kBlue(64, 82, 178);
const QColor kLens(190, 225, 250);
const QColor kPaper(255, 255, 255);
const QColor kPaperEdge(120, 124, 140);
const QColor kHandle(95, 70, 50);

QPen pen(const QColor &color, qreal width)
{
    QPen p(color, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A lens with a handle towards the lower right; the centre and radius are in pixels.
void drawMagnifier(QPainter &p, QPointF centre, qreal radius)
{
    const qreal reach = radius * 0.7071;
    p.setPen(pen(kHandle, 2.6));
    p.drawLine(QPointF(centre.x() + reach + 0.6, centre.y() + reach + 0.6),
               QPointF(centre.x() + reach + 4.2, centre.y() + reach + 4.2));
    p.setPen(pen(kInk, 1.6));
    p.setBrush(kLens);
    p.drawEllipse(centre, radius, radius);
    // A small glint keeps the lens readable as glass on light backgrounds.
    p.setPen(pen(QColor(255, 255, 255), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - radius + 1.6, centre.y() - radius + 1.6,
                     (radius - 1.6) * 2, (radius - 1.6) * 2),
              100 * 16, 70 * 16);
}

void drawPage(QPainter &p, const QRectF &rect)
{
    p.setPen(pen(kPaperEdge, 1.0));
    p.setBrush(kPaper);
    p.drawRect(rect);
}

// Boxes are filled on whole pixels so they stay crisp at 16x16.
void box(QPainter &p, int x, int y, int w, int h, const QColor &border, const QColor &fill)
{
    p.fillRect(x, y, w, h, border);
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void brindlowIcon(QPainter &p)
{
    // A small tree of snippets on the program's blue tile.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    const QColor white(255, 255, 255);
    const QColor yellow(255, 226, 120);
    p.fillRect(5, 6, 1, 7, white);
    p.fillRect(5, 7, 3, 1, white);
    p.fillRect(5, 12, 3, 1, white);
    p.fillRect(3, 3, 5, 3, white);
    p.fillRect(8, 6, 5, 3, yellow);
    p.fillRect(8, 11, 5, 3, yellow);
}

void editIcon(QPainter &p)
{
    // A page with a pencil across it.
    drawPage(p, QRectF(1.5, 1.5, 10, 13));
    p.setPen(pen(QColor(170, 175, 190), 1.0));
    for (qreal y : {4.5, 7.5, 10.5})
        p.drawLine(QPointF(3.5, y), QPointF(8.5, y));

    p.save();
    p.translate(9.6, 8.8);
    p.rotate(-45);
    p.setPen(pen(kInk, 0.8));
    p.setBrush(QColor(250, 196, 60));
    p.drawRect(QRectF(-4.2, -1.5, 8.0, 3.0));
    p.setBrush(QColor(236, 120, 140));
    p.drawRect(QRectF(3.8, -1.5, 2.0, 3.0));
    QPolygonF tip;
    tip << QPointF(-4.2, -1.5) << QPointF(-7.2, 0) << QPointF(-4.2, 1.5);
    p.setBrush(QColor(240, 215, 175));
    p.drawPolygon(tip);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    QPolygonF lead;
    lead << QPointF(-6.2, -0.5) << QPointF(-7.2, 0) << QPointF(-6.2, 0.5);
    p.drawPolygon(lead);
    p.restore();
}

void searchIcon(QPainter &p)
{
    drawMagnifier(p, QPointF(6.3, 6.3), 4.6);
}

void searchAllIcon(QPainter &p)
{
    // Several pages behind the lens: searching every Template at once.
    drawPage(p, QRectF(4.5, 0.5, 9, 10));
    drawPage(p, QRectF(1.5, 2.5, 9, 10));
    p.setPen(pen(QColor(170, 175, 190), 1.0));
    for (qreal y : {5.5, 7.5})
        p.drawLine(QPointF(3.5, y), QPointF(7.5, y));
    drawMagnifier(p, QPointF(10.0, 10.0), 3.4);
}

void treeNodeIcon(QPainter &p)
{
    // A parent box joined to two children.
    const QColor yellow(255, 226, 120);
    p.fillRect(3, 5, 1, 9, kInk);
    p.fillRect(3, 7, 5, 1, kInk);
    p.fillRect(3, 13, 5, 1, kInk);
    box(p, 1, 0, 6, 5, kInk, kBlue);
    box(p, 8, 5, 7, 5, kInk, yellow);
    box(p, 8, 11, 7, 5, kInk, yellow);
}

void leafNodeIcon(QPainter &p)
{
    // A green leaf with its vein and stalk.
    QPainterPath leaf;
    leaf.moveTo(3.0, 13.0);
    leaf.cubicTo(1.5, 6.0, 6.5, 1.8, 14.0, 2.0);
    leaf.cubicTo(14.2, 9.5, 10.0, 14.5, 3.0, 13.0);
    p.setPen(pen(QColor(40, 110, 45), 1.1));
    p.setBrush(QColor(110, 190, 90));
    p.drawPath(leaf);
    p.setPen(pen(QColor(40, 110, 45), 0.9));
    p.drawLine(QPointF(3.0, 13.0), QPointF(11.5, 4.5));
    p.setPen(pen(QColor(40, 110, 45), 1.4));
    p.drawLine(QPointF(3.0, 13.0), QPointF(1.2, 14.8));
}

bool writeIcon(const QString &folder, const QString &name, const std::function<void(QPainter &)> &draw)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: draw-icons <resources/images folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "cannot create " << folder << '\n';
        return 1;
    }
    bool ok = true;
    ok &= writeIcon(folder, QStringLiteral("brindlow_icon.png"), brindlowIcon);
    ok &= writeIcon(folder, QStringLiteral("edit_icon.png"), editIcon);
    ok &= writeIcon(folder, QStringLiteral("search_icon.png"), searchIcon);
    ok &= writeIcon(folder, QStringLiteral("search_all_icon.png"), searchAllIcon);
    ok &= writeIcon(folder, QStringLiteral("tree_node_icon.png"), treeNodeIcon);
    ok &= writeIcon(folder, QStringLiteral("leaf_node_icon.png"), leafNodeIcon);
    return ok ? 0 : 1;
}
