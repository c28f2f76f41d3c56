/*
 * Publishes the text settings to the Registry by name, with SetText also registered as an
 * operation beside the plain text field.
 */
#include "engine/scene/TextMesh.h"

#include "engine/Registry.h"

namespace engine {

void TextMesh::Register(Registry& r) {
    r.Class<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("anchor", &TextMesh::anchor)
        .Field("color", &TextMesh::color)
        .Field("font", &TextMesh::font)
        .Operation("SetText", &TextMesh::SetText);
}

}  // namespace engine
