/*
 * Registers a label's fields and its SetText operation by name, on top of Graphic's, so data can
 * set them without knowing the class.
 */
#include "engine/ui/Text.h"

#include "engine/Registry.h"

namespace engine {

void Text::Register(Registry& r) {
    r.Class<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font)
        .Field("bestFit", &Text::bestFit)
        .Field("shadowColor", &Text::shadowColor)
        .Operation("SetText", &Text::SetText);
}

}  // namespace engine
