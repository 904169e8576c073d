#pragma once

#include "core/colour.h"

#include <cstddef>
#include <vector>

namespace quorvex {

// A value worked out for each colour met, kept in a direct-mapped table of 2^Bits slots: a chart
// holds few distinct colours, so each is worked out about once however many pixels have it.
template <typename Value, int Bits> class ColourTable {
public:
    // The value of a colour: the table's, or `compute(c)` kept for the next time.
    template <typename Compute> const Value& get(Colour c, Compute&& compute) {
        Slot& slot = slots_[(c * 2654435761u) >> (32 - Bits)];
        if (slot.colour != c) {
            slot.colour = c;
            slot.value = compute(c);
        }
        return slot.value;
    }

private:
    struct Slot {
        Colour colour = 0xFFFFFFFFu; // never a 0x00BBGGRR colour
        Value value{};
    };
    std::vector<Slot> slots_ = std::vector<Slot>(std::size_t(1) << Bits);
};

} // namespace quorvex
