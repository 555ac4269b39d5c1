/*
 * Keeps the picture in a cairo image surface in memory: each draw opens a context on it for that
 * call, while pixel reads and PNG output go to the surface itself.
 */
#include "skin/PanelPicture.h"

#include "skin/CairoCanvas.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>

struct PanelPicture::Surface
{
    explicit Surface(const Hardware::DeviceScale& scale)
        : image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, scale.width(), scale.height()))
    {}
    ~Surface() { cairo_surface_destroy(image); }
    cairo_surface_t* const image;
};

PanelPicture::PanelPicture(Hardware::DeviceScale deviceScale)
    : scale(deviceScale), surface(std::make_unique<Surface>(scale))
{}

PanelPicture::~PanelPicture() = default;

void PanelPicture::draw(const std::function<void(Hardware::Canvas&)>& steps)
{
    cairo_t* cr = cairo_create(surface->image);
    {
        Hardware::CairoCanvas canvas(cr, scale);
        steps(canvas);
    }
    // The canvas has ended with the block above, before its context goes.
    cairo_destroy(cr);
    cairo_surface_flush(surface->image);
}

std::uint32_t PanelPicture::rgb(int x, int y) const
{
    // The stride counts bytes, so the row is found through a byte pointer before x indexes 32-bit
    // pixels. RGB24 leaves the top byte undefined, hence the mask.
    const unsigned char* row = cairo_image_surface_get_data(surface->image) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface->image);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0x00FFFFFFu;
}

bool PanelPicture::savePng(const std::string& path) const
{
    return cairo_surface_write_to_png(surface->image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void PanelPicture::releaseLibraryCaches()
{
    // Cairo's font caches hold fontconfig objects, so they go before fontconfig shuts down.
    cairo_debug_reset_static_data();
    FcFini();
}
