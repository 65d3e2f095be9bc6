#include "uz/move_to_front.h"

#include <array>
#include <cstring>
#include <numeric>

namespace {

std::array<unsigned char, 256> FirstList() {
    std::array<unsigned char, 256> list{};
    std::iota(list.begin(), list.end(), 0);
    return list;
}

}  // namespace

void MoveToFrontEncode(std::string& bytes) {
    std::array<unsigned char, 256> list = FirstList();
    for (char& c : bytes) {
        const auto value = static_cast<unsigned char>(c);
        size_t at = 0;
        while (list[at] != value) ++at;
        std::memmove(list.data() + 1, list.data(), at);
        list[0] = value;
        c = static_cast<char>(at);
    }
}
