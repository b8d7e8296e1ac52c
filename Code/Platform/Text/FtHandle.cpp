/*
 * Overload resolution on the record type picks the FreeType call that frees a handle;
 * FtHandle::reset calls these only with a non-null pointer.
 */
#include "Platform/Text/FtHandle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

namespace tdl::platform::text {

// This also discards faces still open in the library, so releasing one afterwards would free it
// twice.
void DestroyFtHandle(FT_LibraryRec_* library) { FT_Done_FreeType(library); }
void DestroyFtHandle(FT_FaceRec_* face) { FT_Done_Face(face); }
void DestroyFtHandle(FT_StrokerRec_* stroker) { FT_Stroker_Done(stroker); }
void DestroyFtHandle(FT_GlyphRec_* glyph) { FT_Done_Glyph(glyph); }

}  // namespace tdl::platform::text
