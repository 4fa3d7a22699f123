#include "viewer/MonitorScaler.h"

#include <QRegion>

#include <cmath>
#include <memory>
#include <pixman.h>

namespace {
struct PixmanImageDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

constexpr size_t maxSolidParts = 128;
constexpr int64_t minSolidPartArea = 64 * 64;

// The result pixels [first, last) whose bilinear samples touch source pixels [from, to) of a side of
// `source` pixels scaled to `result`: result pixel i samples around (i + 0.5) × source / result − 0.5
// and its next neighbour. One more pixel each way covers pixman's fixed-point rounding.
std::pair<int, int> reachedSpan(int from, int to, int source, int result)
{
    const double step = double(source) / result;
    const int first = int(std::floor((from - 0.5) / step - 0.5)) - 1;
    const int last = int(std::ceil((to + 0.5) / step - 0.5)) + 1;
    return {std::max(first, 0), std::min(last, result)};
}

// The result pixels [first, last) whose samples all lie within source pixels [from, to): the pixels
// that a rectangle of one colour there gives that very colour. Past the ends the edge pixels repeat, so
// a span reaching an end holds the samples beyond it too. One pixel of margin each way again.
std::pair<int, int> coveredSpan(int from, int to, int source, int result)
{
    const double step = double(source) / result;
    const int first = from <= 0 ? 0 : int(std::ceil((from + 1.5) / step - 0.5));
    const int last = to >= source ? result : int(std::floor((to - 1.5) / step - 0.5)) + 1;
    return {std::max(first, 0), std::min(last, result)};
}
} // namespace

void MonitorScaler::scale(const rfb::Picture& picture, const QRect& crop, const QSize& size)
{
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_RGB32);
    m_solidParts.clear();
    scalePart(picture, crop, QRect(QPoint(0, 0), size));
}

const QImage& MonitorScaler::image()
{
    for (const SolidPart& part : m_solidParts)
        fillIn(part);
    m_solidParts.clear();
    return m_image;
}

void MonitorScaler::fillIn(const SolidPart& part)
{
    pixman_fill(reinterpret_cast<uint32_t*>(m_image.bits()), int(m_image.bytesPerLine() / 4), 32, part.rect.x(),
        part.rect.y(), part.rect.width(), part.rect.height(), part.colour);
}

void MonitorScaler::rescale(const rfb::Picture& picture, const QRect& crop, const QRect& part)
{
    const QRect inside = part & m_image.rect();
    if (!inside.isEmpty())
        scalePart(picture, crop, inside);
}

namespace {
// The result pixels of `size` that `span` gives for the picture pixels `area`, or an empty rectangle.
QRect resultPixels(const QRect& area, const QRect& crop, const QSize& size,
    std::pair<int, int> (*span)(int from, int to, int source, int result))
{
    const QRect local = (area & crop).translated(-crop.topLeft());
    if (local.isEmpty() || size.isEmpty())
        return {};
    const auto [left, right] = span(local.left(), local.right() + 1, crop.width(), size.width());
    const auto [top, bottom] = span(local.top(), local.bottom() + 1, crop.height(), size.height());
    if (left >= right || top >= bottom)
        return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
} // namespace

QRect MonitorScaler::reachedBy(const QRect& changed, const QRect& crop, const QSize& size)
{
    return resultPixels(changed, crop, size, reachedSpan);
}

QRect MonitorScaler::coveredBy(const QRect& solid, const QRect& crop, const QSize& size)
{
    return resultPixels(solid, crop, size, coveredSpan);
}

void MonitorScaler::scalePart(const rfb::Picture& picture, const QRect& crop, const QRect& part)
{
    // Solid parts are forgotten where this one redraws them; the rest of each stays a solid part, so
    // a small change beside a large one-colour area leaves that area unwritten.
    std::vector<SolidPart> rest;
    for (const SolidPart& solid : m_solidParts) {
        if (!solid.rect.intersects(part)) {
            rest.push_back(solid);
            continue;
        }
        for (const QRect& piece : QRegion(solid.rect).subtracted(QRegion(part))) {
            // Slivers left by changes that move about would pile up: they are written instead.
            if (int64_t(piece.width()) * piece.height() >= minSolidPartArea)
                rest.push_back({piece, solid.colour});
            else
                fillIn({piece, solid.colour});
        }
    }
    m_solidParts = std::move(rest);
    // What the picture knows to be one colour is kept as such: the filter would only give that colour
    // back, reading the source and weighing four samples for every pixel.
    QRegion filtered(part);
    for (const rfb::SolidRect& solid : picture.solids) {
        const rfb::Rect& r = solid.rect;
        const QRect inside = coveredBy(QRect(r.x, r.y, r.w, r.h), crop, m_image.size()) & part;
        if (inside.isEmpty())
            continue;
        m_solidParts.push_back({inside, solid.pixel});
        filtered -= inside;
    }
    // Many small parts would cost the view more to draw one by one than to copy.
    if (m_solidParts.size() > maxSolidParts)
        image();
    if (filtered.isEmpty())
        return;
    // pixman only reads the source; it takes a non-const pointer because images may also be targets.
    const qsizetype offset = qsizetype(crop.y() - picture.y) * picture.width + (crop.x() - picture.x);
    auto* first = const_cast<uint32_t*>(picture.pixels.data()) + offset;
    const PixmanImage source(pixman_image_create_bits(
        PIXMAN_x8r8g8b8, crop.width(), crop.height(), first, picture.width * int(sizeof(uint32_t))));
    const PixmanImage target(pixman_image_create_bits(PIXMAN_x8r8g8b8, m_image.width(), m_image.height(),
        reinterpret_cast<uint32_t*>(m_image.bits()), int(m_image.bytesPerLine())));
    if (!source || !target) { // out of memory for two small headers: show black rather than stale pixels
        m_image.fill(Qt::black);
        return;
    }
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(crop.width()) / m_image.width()),
        pixman_double_to_fixed(double(crop.height()) / m_image.height()));
    pixman_image_set_transform(source.get(), &transform);
    pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    // The source position of a result pixel is the transform of its own position, so a part lines up
    // with the whole.
    for (const QRect& r : filtered)
        pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), r.x(), r.y(), 0, 0, r.x(),
            r.y(), r.width(), r.height());
}
