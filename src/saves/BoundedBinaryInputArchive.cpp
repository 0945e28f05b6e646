/*
 * Decodes a portable binary stream from a byte range it does not own. Reads go through Take, which
 * checks the length before copying and advancing _pos. The constructor consumes the byte order
 * flag first, because it decides whether LoadBinary swaps later values.
 */
#include "saves/BoundedBinaryInputArchive.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>

namespace Modules::Saves {

BoundedBinaryInputArchive::BoundedBinaryInputArchive(std::string_view bytes)
    : InputArchive(this),
      _pos(reinterpret_cast<const unsigned char*>(bytes.data())),
      _end(reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size())
{
    std::uint8_t littleEndian = 0;
    Take(&littleEndian, 1);
    if (littleEndian > 1) throw cereal::Exception("bad endianness byte " + std::to_string(littleEndian));
    // Swapping is needed only when writer and host differ: flag 0 on a little-endian host gives
    // true.
    _swap = (littleEndian == 1) != (std::endian::native == std::endian::little);
}

void BoundedBinaryInputArchive::CheckCount(std::uint64_t count) const
{
    // With 10 bytes left, a count of 10 passes and 11 throws, before a container is sized from it.
    if (count > Remaining()) {
        throw cereal::Exception("a container declares " + std::to_string(count) + " elements with " +
                                std::to_string(Remaining()) + " bytes left");
    }
}

void BoundedBinaryInputArchive::Enter()
{
    if (++_depth > MAX_DEPTH) throw cereal::Exception("values nested deeper than " + std::to_string(MAX_DEPTH));
}

void BoundedBinaryInputArchive::Take(void* data, std::size_t size)
{
    if (size > Remaining()) {
        throw cereal::Exception("payload ends early: " + std::to_string(size) + " bytes wanted, " +
                                std::to_string(Remaining()) + " left");
    }
    // An empty read may come with null pointers, which memcpy does not allow even for size 0.
    if (size > 0) std::memcpy(data, _pos, size);
    _pos += size;
}

void BoundedBinaryInputArchive::SwapEach(unsigned char* data, std::size_t size, std::size_t elementSize)
{
    for (std::size_t i = 0; i + elementSize <= size; i += elementSize) {
        // Mirrors one element in place: 01 02 03 04 becomes 04 03 02 01.
        for (std::size_t a = i, b = i + elementSize - 1; a < b; ++a, --b) std::swap(data[a], data[b]);
    }
}

void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, bool& b)
{
    std::uint8_t byte = 0;
    ar.LoadBinary<1>(&byte, 1);
    if (byte > 1) throw cereal::Exception("bad bool byte " + std::to_string(byte));
    b = byte == 1;
}

}  // namespace Modules::Saves
