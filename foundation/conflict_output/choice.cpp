#include "foundation/conflict_output/choice.h"

namespace foundation::conflict_output {

void ConflictOutputChoice::toggle(ConflictOutputSource source)
{
    for (uint8_t i = 0; i < count; ++i) {
        if (slots[i] != source)
            continue;
        for (uint8_t k = i; k + 1 < count; ++k)
            slots[k] = slots[k + 1];
        slots[count - 1].reset();
        --count;
        return;
    }
    if (count < 3)
        slots[count++] = source;
}

}
