#include "uz/move_to_front.h"

#include <cstring>
#include <numeric>

MoveToFrontList FirstMoveToFrontList() {
    MoveToFrontList list{};
    std::iota(list.begin(), list.end(), 0);
    return list;
}

UsedValues UsedLastFirst(std::string_view bytes) {
    UsedValues used;
    std::array<bool, 256> seen{};
    for (size_t i = bytes.size(); i-- > 0 && used.count < used.values.size();) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (seen[value]) continue;
        seen[value] = true;
        used.values[used.count++] = value;
    }
    return used;
}

MoveToFrontList MoveToFrontListAfter(const UsedValues& used, const MoveToFrontList& before) {
    MoveToFrontList after = used.values;
    std::array<bool, 256> seen{};
    for (size_t i = 0; i < used.count; ++i) seen[used.values[i]] = true;
    size_t filled = used.count;
    for (unsigned char value : before)
        if (!seen[value]) after[filled++] = value;
    return after;
}

void MoveToFrontEncode(std::string& bytes, MoveToFrontList& list, ByteCounts& counts) {
    // Runs of one value, common after the block sort, cost no search.
    unsigned char front = list[0];
    for (char& c : bytes) {
        const auto value = static_cast<unsigned char>(c);
        if (value == front) {
            c = 0;
            ++counts[0];
            continue;
        }
        size_t at = 1;
        while (list[at] != value) ++at;
        std::memmove(list.data() + 1, list.data(), at);
        list[0] = front = value;
        c = static_cast<char>(at);
        ++counts[at];
    }
}
