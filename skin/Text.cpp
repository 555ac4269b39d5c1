/*
 * Draws a label by packing loose coordinates and font settings into the canvas's text box and
 * font, with centring chosen by a flag.
 */
#include "skin/Geometry.h"
#include "skin/Skin.h"

namespace Hardware {

void Skin::text(Canvas& g, const wchar_t* str, float left, float top, float width, float height, int size, Argb color,
                bool bold, bool centred, const wchar_t* face)
{
    g.drawText(str, textBox(left, top, width, height), {face, size, bold}, color,
               centred ? Align::Centre : Align::Left);
}

} // namespace Hardware
