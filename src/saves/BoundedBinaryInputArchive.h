#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

namespace Modules::Saves {

/// Reads, from bytes in memory, what cereal::PortableBinaryOutputArchive wrote, without
/// trusting them: a read past the end, a container or string that declares more elements
/// than there are bytes left, a bool that is neither 0 nor 1, or nesting deeper than
/// MAX_DEPTH throws cereal::Exception. So a damaged payload costs at most
/// sizeof(element) x payload size for any one container, never what a length field claims.
/// The bytes must outlive the archive.
class BoundedBinaryInputArchive
    : public cereal::InputArchive<BoundedBinaryInputArchive, cereal::AllowEmptyClassElision> {
public:
    /// Deepest nesting of serialised values accepted (each field, element and size counts one).
    static constexpr int MAX_DEPTH = 256;

    /// Reads the endianness byte that starts every portable binary stream.
    explicit BoundedBinaryInputArchive(std::string_view bytes);

    /// Copies size bytes into data, swapping each DataSize-byte element to host order.
    template <std::size_t DataSize>
    void LoadBinary(void* data, std::size_t size)
    {
        Take(data, size);
        if (_swap && DataSize > 1) SwapEach(static_cast<unsigned char*>(data), size, DataSize);
    }
    /// Throws unless count elements of at least one byte each could still follow.
    void CheckCount(std::uint64_t count) const;
    /// Bytes not read yet.
    std::size_t Remaining() const { return static_cast<std::size_t>(_end - _pos); }

    /// Nesting bookkeeping, called around every value by the prologue/epilogue below.
    void Enter();
    void Leave() { --_depth; }

private:
    void Take(void* data, std::size_t size);
    static void SwapEach(unsigned char* data, std::size_t size, std::size_t elementSize);

    const unsigned char* _pos;
    const unsigned char* _end;
    bool _swap = false;
    int _depth = 0;
};

template <class T>
inline void prologue(BoundedBinaryInputArchive& ar, const T&)
{
    ar.Enter();
}

template <class T>
inline void epilogue(BoundedBinaryInputArchive& ar, const T&)
{
    ar.Leave();
}

template <class T>
inline std::enable_if_t<std::is_arithmetic_v<T>> CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, T& t)
{
    static_assert(!std::is_floating_point_v<T> || std::numeric_limits<T>::is_iec559,
                  "portable binary holds IEEE 754 floating point only");
    ar.template LoadBinary<sizeof(T)>(std::addressof(t), sizeof(t));
}

// Any byte but 0 or 1 in a bool is undefined behaviour once loaded, so it is refused here.
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, bool& b);

template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, cereal::NameValuePair<T>& t)
{
    ar(t.value);
}

template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, cereal::SizeTag<T>& t)
{
    ar(t.size);
    ar.CheckCount(static_cast<std::uint64_t>(t.size));
}

template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, cereal::BinaryData<T>& bd)
{
    using Element = std::remove_pointer_t<T>;
    static_assert(!std::is_floating_point_v<Element> || std::numeric_limits<Element>::is_iec559,
                  "portable binary holds IEEE 754 floating point only");
    ar.template LoadBinary<sizeof(Element)>(bd.data, static_cast<std::size_t>(bd.size));
}

}  // namespace Modules::Saves

CEREAL_REGISTER_ARCHIVE(Modules::Saves::BoundedBinaryInputArchive)

// Only this direction: PortableBinaryOutputArchive keeps its own input archive, but
// load_minimal types (enums) need to know which output archive wrote the data.
namespace cereal::traits::detail {
template <>
struct get_output_from_input<Modules::Saves::BoundedBinaryInputArchive> {
    using type = cereal::PortableBinaryOutputArchive;
};
}  // namespace cereal::traits::detail
