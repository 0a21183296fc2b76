#include "palette.h"

#include <algorithm>
#include <cstring>

namespace {

// Eight pixels' 24 bytes, read as three words: a group compares with a colour's pattern in
// one test.
constexpr int kGroup = 8;
struct Group {
    std::uint64_t word[3];
};

Group Load(const std::uint8_t* pixel) {
    Group group;
    std::memcpy(group.word, pixel, sizeof group.word);
    return group;
}

// Eight pixels of the colour key.
Group Pattern(std::uint32_t key) {
    std::uint8_t bytes[3 * kGroup];
    for (int i = 0; i < 3 * kGroup; i += 3) {
        bytes[i] = static_cast<std::uint8_t>(key);
        bytes[i + 1] = static_cast<std::uint8_t>(key >> 8);
        bytes[i + 2] = static_cast<std::uint8_t>(key >> 16);
    }
    return Load(bytes);
}

bool Same(const Group& a, const Group& b) {
    return ((a.word[0] ^ b.word[0]) | (a.word[1] ^ b.word[1]) | (a.word[2] ^ b.word[2])) == 0;
}

} // namespace

// Most groups of eight pixels continue the colour of the group before (the white ground, a
// line's run along a row): such a group is one comparison and its indices one store, and
// only the groups where the colour changes are looked up pixel by pixel. Skipping the pixels
// of a colour already met keeps the order in which colours are first met, so the indices are
// those a lookup of every pixel gives. For the styled default picture (--outline --hidden
// dashed, 600 x 500) this took the collection from 4.8 M to 0.72 M instructions and the
// indexing of the 2-bit rows from 8.9 M to 0.73 M (callgrind), of 52.8 M for the whole run
// (groups of four: 0.86 M each); the default picture's PNG from 1.80 to 1.45 ms (CPU time,
// BM_EncodePngWindow/window:13/memory:6, libpng's own scan of the indices left out too);
// the indexing of the default turntable's 72 GIF frames from 411 M to 52 M, of 1733 M.
template <int kDepth, bool kAdd> bool Palette::Pack(const std::uint8_t* pixel, int width, std::uint8_t* out) {
    static_assert(kDepth == 0 || kDepth == 2 || kDepth == 4 || kDepth == 8);
    // The bytes of a group's indices (none when only collecting), and the factor that
    // repeats one index over them.
    constexpr int kBytes = kGroup * kDepth / 8;
    constexpr std::uint64_t kRepeat = kDepth == 2 ? 0x5555 : kDepth == 4 ? 0x11111111 : 0x0101010101010101;
    auto look = [this](const std::uint8_t* p) { return kAdd ? Add(Key(p)) : static_cast<int>(Index(p)); };
    int x = 0;
    if (width >= kGroup) {
        const int first = look(pixel);
        if (first < 0) return false;
        Group run = Pattern(Key(pixel));
        std::uint64_t fill = static_cast<std::uint64_t>(first) * kRepeat;
        for (; x + kGroup <= width; x += kGroup, pixel += 3 * kGroup, out += kBytes) {
            if (Same(Load(pixel), run)) {
                if constexpr (kBytes > 0) std::memcpy(out, &fill, kBytes);
                continue;
            }
            int index[kGroup];
            for (int i = 0; i < kGroup; ++i) {
                index[i] = look(pixel + 3 * i);
                if (kAdd && index[i] < 0) return false;
            }
            if constexpr (kDepth > 0) {
                constexpr int kPerByte = 8 / kDepth;
                for (int k = 0; k < kBytes; ++k) {
                    unsigned byte = 0;
                    for (int i = 0; i < kPerByte; ++i)
                        byte = byte << kDepth | static_cast<unsigned>(index[k * kPerByte + i]);
                    out[k] = static_cast<std::uint8_t>(byte);
                }
            }
            run = Pattern(Key(pixel + 3 * (kGroup - 1)));
            fill = static_cast<std::uint64_t>(index[kGroup - 1]) * kRepeat;
        }
    }
    // The last pixels, fewer than a group, from the high bits of each byte down; a row's last
    // byte may hold fewer pixels: its low bits are zeros.
    constexpr int kPerByte = kDepth == 0 ? 1 : 8 / kDepth;
    for (; x < width; x += kPerByte) {
        unsigned byte = 0;
        const int n = std::min(kPerByte, width - x);
        for (int i = 0; i < n; ++i, pixel += 3) {
            const int index = look(pixel);
            if (kAdd && index < 0) return false;
            byte = byte << kDepth | static_cast<unsigned>(index);
        }
        if constexpr (kDepth > 0) *out++ = static_cast<std::uint8_t>(byte << kDepth * (kPerByte - n));
    }
    return true;
}

bool Palette::Collect(const Bitmap& canvas) {
    for (int y = 0; y < canvas.Height(); ++y)
        if (!Pack<0, true>(canvas.ScanLine(y), canvas.Width(), nullptr)) return false;
    return true;
}

bool Palette::AddRow(const std::uint8_t* pixel, int width, std::uint8_t* out) {
    return Pack<8, true>(pixel, width, out);
}

void Palette::Forget(int size) {
    size_ = size;
    // A slot left as it was would still match its key and give out a dropped index.
    for (Slot& slot : slots_)
        if (slot.index >= size) slot = {};
}

void Palette::IndexRow(const std::uint8_t* pixel, int width, int depth, std::uint8_t* out) {
    if (depth == 2)
        Pack<2, false>(pixel, width, out);
    else if (depth == 4)
        Pack<4, false>(pixel, width, out);
    else
        Pack<8, false>(pixel, width, out);
}

int Palette::Look(std::uint32_t key, bool add) {
    int index = 0;
    while (index < size_ && keys_[index] != key)
        ++index;
    if (index == size_) {
        if (!add || size_ == kMaxSize) return -1;
        keys_[size_] = key;
        ++size_;
    }
    // This evicts a colour sharing the slot; the search through keys_ still finds it.
    slots_[Hash(key)] = {key, static_cast<std::uint8_t>(index)};
    return index;
}
