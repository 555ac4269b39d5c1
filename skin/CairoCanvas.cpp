#include "skin/CairoCanvas.h"

#include "skin/Coverage.h"
#include "skin/Geometry.h"
#include "skin/WideText.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Hardware {

namespace {

// The faces the panel asks for, by the installed fonts that stand in for them: Liberation Sans
// has Arial's metrics; DejaVu Sans Mono is the nearest look to Consolas.
struct FaceStandIn
{
    const wchar_t* face;
    const char* family;
};
constexpr FaceStandIn standIns[] = {{L"Arial", "Liberation Sans"}, {L"Consolas", "DejaVu Sans Mono"}};

std::string familyFor(const wchar_t* face)
{
    for (const FaceStandIn& s : standIns)
        if (std::wcscmp(s.face, face) == 0)
            return s.family;
    return toUtf8(face);
}

double channel(Argb color, int shift) { return ((color >> shift) & 0xFF) / 255.0; }

void setColor(cairo_t* cr, Argb color)
{
    cairo_set_source_rgba(cr, channel(color, 16), channel(color, 8), channel(color, 0), channel(color, 24));
}

void addStop(cairo_pattern_t* pattern, double offset, Argb color)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, channel(color, 16), channel(color, 8), channel(color, 0),
                                      channel(color, 24));
}

constexpr double fullTurn = 360 * degreesToRadians;

// Panel coordinates to device pixels, pixel centres on whole numbers in both.
struct DeviceMap
{
    double scale, offsetX, offsetY;
    double x(double panel) const { return panel * scale + offsetX; }
    double y(double panel) const { return panel * scale + offsetY; }
    double length(double panel) const { return panel * scale; }
};

class CairoImage final : public Image
{
public:
    explicit CairoImage(cairo_surface_t* owned) : surface(owned) {}
    ~CairoImage() override { cairo_surface_destroy(surface); }
    cairo_surface_t* const surface;
};

} // namespace

// A picture of the frame's own pixel format with a canvas of its own drawing into it.
class CairoLayer final : public Layer
{
public:
    CairoLayer(cairo_surface_t* owned, DeviceScale scale)
        : surface(owned), context(cairo_create(owned)), drawing(std::make_unique<CairoCanvas>(context, scale))
    {}
    ~CairoLayer() override
    {
        drawing.reset(); // it puts the context's state back
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    CairoLayer(const CairoLayer&) = delete;
    CairoLayer& operator=(const CairoLayer&) = delete;

    Canvas& canvas() override { return *drawing; }

    cairo_surface_t* const surface;
    cairo_t* const context;

private:
    std::unique_ptr<CairoCanvas> drawing;
};

CairoCanvas::CairoCanvas(cairo_t* cr, DeviceScale scale)
    : Canvas(scale), context(cr), scratchSize(panelScratchSize * static_cast<int>(std::ceil(scale.factor())))
{
    cairo_save(cr);
    cairo_get_matrix(cr, &deviceSpace);
    cairo_scale(cr, scale.factor(), scale.factor());
    cairo_get_matrix(cr, &panelSpace);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST); // 4 x 4 samples: alike to the eye, and quicker
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

CairoCanvas::~CairoCanvas()
{
    for (const auto& entry : fonts)
        cairo_scaled_font_destroy(entry.second);
    if (scratch != nullptr)
        cairo_surface_destroy(scratch);
    cairo_restore(context);
}

// The panel's coordinates put pixel centres on whole numbers, as GDI+ does, so a one pixel line
// at y = 21 covers exactly row 21. Cairo's pixel centres lie at .5: shapes shift by half a panel
// pixel, which at any scale puts panel pixel i on device pixels i s to (i + 1) s. Images and text
// are placed on whole device pixels and do not.
void CairoCanvas::beginShape()
{
    cairo_save(context);
    cairo_translate(context, 0.5, 0.5);
    cairo_new_path(context);
}

void CairoCanvas::endShape()
{
    record(cairo_status(context));
    cairo_restore(context);
}

void CairoCanvas::setSource(const Brush& brush)
{
    if (brush.kind == Brush::Kind::Solid)
    {
        setColor(context, brush.color1);
        return;
    }
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(brush.point1.x, brush.point1.y, brush.point2.x, brush.point2.y);
    addStop(pattern, 0, brush.color1);
    addStop(pattern, 1, brush.color2);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(context, pattern);
    cairo_pattern_destroy(pattern);
}

void CairoCanvas::setPen(const Pen& pen)
{
    setColor(context, pen.color);
    cairo_set_line_width(context, pen.width);
}

// Angles in cairo's sense, which in a y-down space is clockwise from +x, as GDI+ measures.
void CairoCanvas::ellipsePath(const RectF& box, double startRadians, double endRadians)
{
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
    const double rx = box.width / 2.0, ry = box.height / 2.0;
    const auto arc = endRadians >= startRadians ? cairo_arc : cairo_arc_negative;
    if (rx == ry)
    {
        arc(context, cx, cy, rx, startRadians, endRadians);
        return;
    }
    cairo_save(context);
    cairo_translate(context, cx, cy);
    cairo_scale(context, rx, ry);
    arc(context, 0, 0, 1, startRadians, endRadians);
    cairo_restore(context); // the path stays; the pen width must not be scaled
}

// Cairo composites an anti-aliased shape with one pixman call per pixel row, and the knobs'
// discs, rings and short lines would take most of a frame that way. Their coverage is simple to
// work out per pixel instead, in device pixels, into a scratch mask that is composited in one
// call. That needs the panel scaled alike both ways, unturned, and the shape to fit the scratch
// mask; otherwise it goes through cairo's own path. The scratch mask is a working buffer of this
// canvas, made on first use and released with it.
template <typename Coverage>
bool CairoCanvas::paintCoverage(double minX, double minY, double maxX, double maxY, Coverage coverage)
{
    cairo_matrix_t m;
    cairo_get_matrix(context, &m); // panel to device, with the half pixel shift
    // Device pixel centres lie at .5 in cairo's device space; the mask puts them on whole numbers.
    const DeviceMap map{m.xx, m.x0 - 0.5, m.y0 - 0.5};
    const bool straight = m.xx > 0 && m.yy == m.xx && m.xy == 0 && m.yx == 0;
    const double left = std::floor(map.x(minX)) - 1, top = std::floor(map.y(minY)) - 1;
    const double width = std::ceil(map.x(maxX)) + 2 - left, height = std::ceil(map.y(maxY)) + 2 - top;
    // The comparisons are false for NaN as well.
    if (!(straight && width > 0 && width <= scratchSize && height > 0 && height <= scratchSize))
        return false;
    if (scratch == nullptr)
        scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, scratchSize, scratchSize);
    if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS)
        return false;

    cairo_surface_flush(scratch);
    coverage(CoverageMask{cairo_image_surface_get_data(scratch), cairo_image_surface_get_stride(scratch),
                          static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                          static_cast<int>(height)},
             map);
    cairo_surface_mark_dirty(scratch);

    cairo_identity_matrix(context); // the source stays locked to the panel's space
    cairo_rectangle(context, left, top, width, height);
    cairo_clip(context);
    cairo_mask_surface(context, scratch, left, top);
    return true;
}

bool CairoCanvas::paintCircle(const RectF& box, double innerRadius, double outerRadius)
{
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
    const double reach = outerRadius + 0.5;
    return box.width == box.height &&
           paintCoverage(cx - reach, cy - reach, cx + reach, cy + reach,
                         [&](const CoverageMask& mask, const DeviceMap& map) {
                             ringCoverage(mask, map.x(cx), map.y(cy), map.length(innerRadius), map.length(outerRadius));
                         });
}

void CairoCanvas::fillRectangle(const RectF& rect, const Brush& brush)
{
    beginShape();
    setSource(brush);
    cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(context);
    endShape();
}

void CairoCanvas::fillEllipse(const RectF& box, const Brush& brush)
{
    beginShape();
    setSource(brush);
    if (!paintCircle(box, 0, box.width / 2.0))
    {
        ellipsePath(box, 0, fullTurn);
        cairo_close_path(context);
        cairo_fill(context);
    }
    endShape();
}

void CairoCanvas::drawEllipse(const RectF& box, const Pen& pen)
{
    beginShape();
    setPen(pen);
    const double r = box.width / 2.0, halfPen = pen.width / 2.0;
    if (!paintCircle(box, r - halfPen, r + halfPen))
    {
        ellipsePath(box, 0, fullTurn);
        cairo_close_path(context);
        cairo_stroke(context);
    }
    endShape();
}

void CairoCanvas::drawLine(PointF from, PointF to, const Pen& pen)
{
    beginShape();
    setPen(pen);
    // Cairo strokes horizontal and vertical lines as boxes, quickly; slanted ones row by row.
    const bool slanted = from.x != to.x && from.y != to.y;
    const double reach = pen.width / 2.0 + 0.5;
    const bool painted = slanted && paintCoverage(std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                                                  std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach,
                                                  [&](const CoverageMask& mask, const DeviceMap& map) {
                                                      lineCoverage(mask, map.x(from.x), map.y(from.y), map.x(to.x),
                                                                   map.y(to.y), map.length(pen.width));
                                                  });
    if (!painted)
    {
        cairo_move_to(context, from.x, from.y);
        cairo_line_to(context, to.x, to.y);
        cairo_stroke(context);
    }
    endShape();
}

void CairoCanvas::drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen)
{
    beginShape();
    setPen(pen);
    const double start = startDegrees * degreesToRadians;
    ellipsePath(box, start, start + sweepDegrees * degreesToRadians);
    cairo_stroke(context);
    endShape();
}

std::unique_ptr<Image> CairoCanvas::createImage(const std::uint32_t* pixels, int width, int height)
{
    // CAIRO_FORMAT_ARGB32 is 0xAARRGGBB in native byte order (premultiplied, which an opaque
    // picture already is). Cairo only reads a source surface, whatever its signature says.
    const int stride = width * 4;
    if (stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width))
        return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
                                            CAIRO_FORMAT_ARGB32, width, height, stride);
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        record(status);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_unique<CairoImage>(surface);
}

void CairoCanvas::drawImage(const Image& image, int x, int y)
{
    const auto* cairoImage = dynamic_cast<const CairoImage*>(&image);
    if (cairoImage == nullptr)
    {
        record(CAIRO_STATUS_SURFACE_TYPE_MISMATCH);
        return;
    }
    cairo_surface_t* surface = cairoImage->surface;
    cairo_save(context);
    cairo_set_matrix(context, &deviceSpace);
    cairo_rectangle(context, x, y, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    cairo_clip(context);
    cairo_set_source_surface(context, surface, x, y);
    cairo_paint(context);
    record(cairo_status(context));
    cairo_restore(context);
}

std::unique_ptr<Layer> CairoCanvas::createLayer()
{
    // In the frame's own format, so that the same drawing gives the same pixels in both.
    cairo_surface_t* target = cairo_get_target(context);
    const cairo_format_t format = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
                                      ? cairo_image_surface_get_format(target)
                                      : CAIRO_FORMAT_RGB24;
    auto layer =
        std::make_unique<CairoLayer>(cairo_image_surface_create(format, scale().width(), scale().height()), scale());
    const cairo_status_t status = cairo_status(layer->context); // a failed surface fails its context
    if (status != CAIRO_STATUS_SUCCESS)
    {
        record(status);
        return nullptr;
    }
    return layer;
}

void CairoCanvas::copyLayer(const Layer& layer, const PixelRect& area)
{
    const auto* cairoLayer = dynamic_cast<const CairoLayer*>(&layer);
    if (cairoLayer == nullptr)
    {
        record(CAIRO_STATUS_SURFACE_TYPE_MISMATCH);
        return;
    }
    cairo_save(context);
    cairo_set_matrix(context, &deviceSpace);
    cairo_rectangle(context, area.x, area.y, area.width, area.height);
    cairo_clip(context);
    cairo_set_source_surface(context, cairoLayer->surface, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_paint(context);
    record(cairo_status(context));
    cairo_restore(context);
}

// Placed as DrawTextW places a single line: the line's cell (ascent + descent) centred
// vertically, the advance centred or flush left, whole pixels, clipped to the box. At a scale the
// box and the font are scaled and the line is laid out in device pixels, so it stays crisp.
void CairoCanvas::drawText(const wchar_t* text, const TextBox& panelBox, const Font& panelFont, Argb color, Align align)
{
    const std::string utf8 = toUtf8(text);
    const DeviceScale& s = scale();
    const TextBox box{s.length(panelBox.left), s.length(panelBox.top), s.length(panelBox.right),
                      s.length(panelBox.bottom)};
    const Font font{panelFont.face, s.length(panelFont.pixelHeight), panelFont.bold};
    cairo_save(context);
    cairo_set_matrix(context, &deviceSpace);
    cairo_rectangle(context, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(context);
    cairo_set_scaled_font(context, scaledFont(font));
    cairo_font_extents_t line;
    cairo_font_extents(context, &line);
    cairo_text_extents_t extents;
    cairo_text_extents(context, utf8.c_str(), &extents);

    const double cellHeight = std::round(line.ascent) + std::round(line.descent);
    const double top = box.top + std::floor((box.bottom - box.top - cellHeight) / 2);
    double x = box.left;
    if (align == Align::Centre)
        x += std::floor((box.right - box.left - std::round(extents.x_advance)) / 2);
    cairo_move_to(context, x, top + std::round(line.ascent));
    cairo_set_source_rgb(context, channel(color, 16), channel(color, 8), channel(color, 0)); // alpha ignored
    cairo_show_text(context, utf8.c_str());
    record(cairo_status(context));
    cairo_restore(context);
}

// The font as cairo_select_font_face and cairo_set_font_size would make it in this context, with
// the target surface's font options, made once.
cairo_scaled_font_t* CairoCanvas::scaledFont(const Font& font)
{
    const FontKey key{font.face, font.pixelHeight, font.bold};
    if (const auto found = fonts.find(key); found != fonts.end())
        return found->second;
    cairo_font_face_t* face = cairo_toy_font_face_create(familyFor(font.face).c_str(), CAIRO_FONT_SLANT_NORMAL,
                                                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, font.pixelHeight, font.pixelHeight);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(context), options);
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_get_font_options(context, own);
    cairo_font_options_merge(options, own);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(own);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    fonts.emplace(key, scaled);
    return scaled;
}

void CairoCanvas::clip(const PixelRect& deviceArea)
{
    cairo_save(context);
    cairo_set_matrix(context, &deviceSpace);
    cairo_rectangle(context, deviceArea.x, deviceArea.y, deviceArea.width, deviceArea.height);
    cairo_clip(context);
    cairo_set_matrix(context, &panelSpace);
}

void CairoCanvas::unclip() { cairo_restore(context); }

} // namespace Hardware
